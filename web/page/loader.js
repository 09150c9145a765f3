// SPDX-License-Identifier: MIT
// Until the terminal has started, says what kept it from starting: a script that did not load
// (and why, as the server tells it), or one that failed as it ran. Enter or the button loads the
// page again, which recovers once the host serves every file.
(function () {
  'use strict';

  var loading = document.getElementById('loading');
  var failed = false;

  function startedAlready() {
    return !loading.isConnected;
  }

  function show(text) {
    if (failed || startedAlready()) return;
    failed = true;
    loading.textContent = text + ' ';
    var retry = document.createElement('button');
    retry.type = 'button';
    retry.textContent = 'Try again';
    retry.addEventListener('click', function () { location.reload(); });
    loading.appendChild(retry);
    loading.setAttribute('role', 'alert');
    // Before the terminal, which keeps the keys it reads to itself, has Enter.
    window.addEventListener('keydown', function (event) {
      if (event.key === 'Enter') location.reload();
    }, true);
  }

  // Why a script did not load: the server's answer, a type the browser will not run, or no answer.
  function whyNotLoaded(script) {
    var name = script.getAttribute('src');
    return fetch(script.src, { cache: 'no-store' }).then(function (response) {
      if (!response.ok) return name + ': the server answered ' + (response.status + ' ' + response.statusText).trim();
      return name + ': it came as ' + (response.headers.get('Content-Type') || 'no type') + ', not as JavaScript';
    }, function () {
      return name + ': no answer from the server';
    });
  }

  window.addEventListener('error', function (event) {
    if (failed || startedAlready()) return;
    var target = event.target;
    if (target && target.tagName === 'SCRIPT') {
      failed = true; // the first failure is the one to tell
      whyNotLoaded(target).then(function (why) {
        failed = false;
        show('lastcoin could not load ' + why + '.');
      });
    } else if (event.message) {
      show('lastcoin could not start: ' + event.message + '.');
    }
  }, true);
})();
