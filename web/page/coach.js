// SPDX-License-Identifier: MIT
// The coach beside the pile: a hint at the player's take, a review of the player's takes after
// each game, and the score of the visit. Every judgement comes from the program's own rules
// (rules.winningTake, exported from its module), never from a copy of them here.
(() => {
  'use strict';

  const wonLine = /What a great player you are! You won\./;
  const lostLine = /You lost\. But we have played a good game!/;

  /* Words: why a take wins, why none does, and how the game is won, for the game's settings. */
  // The piles that lose for the player to move, as one of them ("a multiple of 4") or all of them.
  function losingPile(settings, number, all) {
    const period = number(settings.most + 1);
    const multiple = all ? 'the multiples of ' + period : 'a multiple of ' + period;
    return settings.lastWins ? multiple : 'one more than ' + multiple;
  }

  function whyTake(take, left, settings, number) {
    const rest = left - take;
    if (settings.lastWins && rest === 0) return 'Take ' + number(take) + ': it takes the last coin.';
    if (!settings.lastWins && rest === 1) {
      return 'Take ' + number(take) + ': it leaves the computer the last coin.';
    }
    return 'Take ' + number(take) + ': it leaves ' + number(rest) + ', ' + losingPile(settings, number) +
      '; whatever the computer takes, you bring the pile back to one, ' +
      (settings.lastWins ? 'down to the last coin.' : 'until the computer must take the last coin.');
  }

  function whyNone(left, settings, number) {
    return 'No take wins against perfect play from here: ' + number(left) + ' is ' + losingPile(settings, number) +
      ', so the computer can bring the pile back to one after any take. Take 1 and wait for a slip.';
  }

  function strategy(settings, number) {
    return 'With at most ' + number(settings.most) + ' a turn and the last coin ' +
      (settings.lastWins ? 'winning' : 'losing') + ', the player to move loses from ' +
      losingPile(settings, number, true) + ': take what leaves one of them, every turn.' +
      ' To start from a winning position, choose at the menu a pile that is not one of them and u to move first,' +
      ' or one that is and c to let the computer move first.';
  }

  function verdict(before, count, winning, number) {
    const start = number(before) + (before === 1 ? ' coin' : ' coins') + ', you took ' + number(count) + ': ';
    if (winning === 0) return start + 'no winning take';
    if (count === winning) return start + 'kept the win';
    return start + 'lost the win (take ' + number(winning) + ' would have kept it)';
  }

  // parts: the coach's elements; rules: the program's own; marks: the pile's marking of a take.
  function makeCoach(parts, rules, marks) {
    const score = { you: 0, computer: 0 };
    let position = null; // the pile, while the program asks for the player's take
    let settings = null; // of the game played last
    const wide = matchMedia('(min-width: 1000px) and (min-aspect-ratio: 1/1)');

    function showScore() {
      parts.score.textContent = 'You ' + score.you + ' · Computer ' + score.computer;
    }

    function showReview() {
      const counts = ['kept', 'lost', 'none'].map((kind) => parts.list.querySelectorAll('.' + kind).length);
      const said = [counts[0] + ' kept the win', counts[1] + ' lost it', counts[2] + ' with no winning take'];
      parts.summary.textContent = parts.list.children.length === 0 ? 'Your takes: none this game'
        : 'Your takes: ' + said.filter((text, i) => counts[i] > 0).join(', ');
      parts.strategy.textContent = strategy(settings, marks.number);
      parts.review.hidden = false;
      // Open where there is room beside the terminal; one line on a phone until opened.
      parts.review.open = wide.matches;
    }

    parts.hint.addEventListener('click', () => {
      if (!position || !rules.ready()) return;
      const take = rules.winningTake(position.left, position.most, position.lastWins);
      parts.advice.textContent = take > 0 ? whyTake(take, position.left, position, marks.number)
        : whyNone(position.left, position, marks.number);
      marks.hint(take);
    });

    return {
      // A line the program wrote: its end lines count for the score, and end the game's review.
      line(text) {
        const won = wonLine.test(text);
        if (!won && !lostLine.test(text)) return;
        score[won ? 'you' : 'computer'] += 1;
        showScore();
        if (settings) showReview();
      },
      started(gameSettings) {
        settings = { most: gameSettings.most, lastWins: gameSettings.lastWins };
        parts.list.replaceChildren();
        parts.review.hidden = true;
        parts.advice.textContent = '';
      },
      userTook(before, count, gameSettings) {
        if (!rules.ready()) return;
        const winning = rules.winningTake(before, gameSettings.most, gameSettings.lastWins);
        const item = document.createElement('li');
        item.className = winning === 0 ? 'none' : count === winning ? 'kept' : 'lost';
        item.textContent = verdict(before, count, winning, marks.number);
        parts.list.appendChild(item);
      },
      // The pile while the program asks for the player's take, else null.
      asking(pile) {
        position = pile;
        parts.hint.disabled = !position;
        if (!position) parts.advice.textContent = '';
      },
    };
  }

  window.makeCoach = makeCoach;
})();
