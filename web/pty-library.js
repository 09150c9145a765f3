// SPDX-License-Identifier: MIT
// Standard input and output of the program are the page's terminal: Module.readInput
// resolves with the next bytes typed (an empty array at the end of input) and
// Module.writeOutput takes what the program writes, returning a promise when the program
// must wait before it writes more. A wait that ends at once costs nothing.
mergeInto(LibraryManager.library, {
  fd_read__deps: ['$Asyncify'],
  fd_read: function (fd, iov, iovcnt, pnum) {
    return Asyncify.handleSleep(function (wakeUp) {
      var room = 0;
      for (var i = 0; i < iovcnt; i++) room += HEAPU32[(iov + i * 8 + 4) >> 2];
      Module['readInput'](room).then(function (bytes) {
        var done = 0;
        for (var j = 0; j < iovcnt && done < bytes.length; j++) {
          var ptr = HEAPU32[(iov + j * 8) >> 2];
          var len = Math.min(HEAPU32[(iov + j * 8 + 4) >> 2], bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + len), ptr);
          done += len;
        }
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      });
    });
  },
  fd_write__deps: ['$Asyncify'],
  fd_write: function (fd, iov, iovcnt, pnum) {
    return Asyncify.handleSleep(function (wakeUp) {
      var written = 0;
      var waits = [];
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAPU32[(iov + i * 8) >> 2];
        var len = HEAPU32[(iov + i * 8 + 4) >> 2];
        var wait = Module['writeOutput'](HEAPU8.subarray(ptr, ptr + len));
        if (wait) waits.push(wait);
        written += len;
      }
      HEAPU32[pnum >> 2] = written;
      if (waits.length === 0) wakeUp(0);
      else Promise.all(waits).then(function () { wakeUp(0); });
    });
  },
  // The program formats no time and reads no environment, though the C++ library links both:
  // these take the place of Emscripten's JavaScript for them (its calendar among it), which every
  // first visit would download.
  strftime: function () { return 0; },
  environ_sizes_get: function (count, size) {
    HEAPU32[count >> 2] = 0;
    HEAPU32[size >> 2] = 0;
    return 0;
  },
  environ_get: function () { return 0; },
});
