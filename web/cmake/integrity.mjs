// SPDX-License-Identifier: MIT
// node integrity.mjs FILE: prints the file's digest as pages name it, "sha256-" and its SHA-256
// in Base64, for Subresource Integrity and for a policy's script hashes.
import crypto from 'node:crypto';
import fs from 'node:fs';

const digest = crypto.createHash('sha256').update(fs.readFileSync(process.argv[2])).digest('base64');
process.stdout.write(`sha256-${digest}`);
