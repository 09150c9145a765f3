// SPDX-License-Identifier: MIT
// The terminal library: xterm.js as its makers minified it, which the build puts ahead of the
// page's bundle in one scope, where it leaves what it exports in xtermExports.
/* global xtermExports */
export const { Terminal } = xtermExports;
