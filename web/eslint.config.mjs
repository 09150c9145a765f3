// SPDX-License-Identifier: MIT
// ESLint's recommended rules for the page's scripts (browser scripts, each its own file, sharing
// what they define on window), the worker, the glue, and the tests and benchmarks (Node modules).
import js from '@eslint/js';
import globals from 'globals';

export default [
  // The worker is a template the build fills in (its file list); the browser tests run the result.
  { ignores: ['node_modules/', 'sw.js'] },
  js.configs.recommended,
  {
    files: ['page/**/*.js'],
    languageOptions: { sourceType: 'script', globals: { ...globals.browser, Terminal: 'readonly', openpty: 'readonly',
      createLastcoin: 'readonly', makePile: 'readonly', makeCoach: 'readonly' } },
    // The page needs browsers that have service workers, so it can be written as they read it.
    rules: { 'no-var': 'error', 'prefer-const': ['error', { ignoreReadBeforeAssign: true }], 'prefer-arrow-callback': 'error',
      'object-shorthand': 'error', 'arrow-body-style': ['error', 'as-needed'] },
  },
  {
    files: ['pty-library.js'],
    languageOptions: { sourceType: 'script',
      globals: { mergeInto: 'readonly', LibraryManager: 'readonly', Asyncify: 'readonly', HEAPU8: 'readonly', HEAPU32: 'readonly',
        Module: 'readonly' } },
  },
  { files: ['**/*.mjs'], languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser } } },
  // The width the C++ keeps; a long text or pattern may run past it rather than be cut.
  { rules: { 'max-len': ['error', { code: 115, ignoreStrings: true, ignoreTemplateLiterals: true, ignoreRegExpLiterals: true,
    ignoreUrls: true }] } },
];
