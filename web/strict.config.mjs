import base from './eslint.config.mjs';
export default [...base, { rules: { 'max-len': ['error', { code: 115 }] } }];
