// SPDX-License-Identifier: MIT
// ESLint's recommended rules for the page's modules, the worker, the glue, and the tests and
// benchmarks (Node modules).
import js from '@eslint/js';
import globals from 'globals';

// The page and its worker need browsers that have service workers, so they are written as those
// browsers read them.
const modern = {
  'no-var': 'error',
  'prefer-const': ['error', { ignoreReadBeforeAssign: true }],
  'prefer-arrow-callback': 'error',
  'func-style': ['error', 'declaration', { allowArrowFunctions: true }],
  'object-shorthand': 'error',
  'arrow-body-style': ['error', 'as-needed'],
};

export default [
  // The worker is a template the build fills in (its file list); CI gives ESLint the filled-in
  // worker on standard input as built/sw.js.
  { ignores: ['node_modules/', 'sw.js'] },
  js.configs.recommended,
  {
    files: ['page/**/*.js'],
    // createLastcoin is the program's glue, a script of its own that the page runs before them.
    languageOptions: { sourceType: 'module', globals: { ...globals.browser, createLastcoin: 'readonly' } },
    // A function a reader takes in at once, its nested functions and comments counted.
    rules: { ...modern, 'max-lines-per-function': ['error', { max: 60 }] },
  },
  { files: ['built/sw.js'], languageOptions: { sourceType: 'script', globals: globals.serviceworker },
    rules: modern },
  {
    files: ['pty-library.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        mergeInto: 'readonly', LibraryManager: 'readonly', Asyncify: 'readonly', HEAPU8: 'readonly',
        HEAPU32: 'readonly', Module: 'readonly',
      },
    },
  },
  {
    files: ['**/*.mjs'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } },
  },
  // The width the C++ keeps.
  { rules: { 'max-len': ['error', { code: 115 }] } },
];
