// SPDX-License-Identifier: MIT
// Settings by link: the page's address names the settings its runs start with, and follows the
// settings the player makes; the coach offers the link to the settings shown.
import { commands, largestCount } from './model.js';

/* An address ending in #n=20&m=4&last=loses&first=computer (any of the four, in any order) names
   the settings a run starts with. A count is a whole number from 1 to the largest the program
   reads; anything else is left out, and told. */
export function readLink(hash) {
  const wanted = {};
  const refused = [];
  const count = (value) => (/^[1-9]\d{0,9}$/.test(value) && Number(value) <= largestCount ? Number(value) : 0);
  new URLSearchParams(hash.replace(/^#/, '')).forEach((value, name) => {
    if (name === 'n' && count(value)) wanted.coins = count(value);
    else if (name === 'm' && count(value)) wanted.most = count(value);
    else if (name === 'last' && (value === 'wins' || value === 'loses')) wanted.lastWins = value === 'wins';
    else if (name === 'first' && (value === 'you' || value === 'computer')) wanted.userFirst = value === 'you';
    else refused.push(name + '=' + value);
  });
  return { wanted, refused };
}
// What the page says of the settings an address named that it left out.
export function refusal(refused) {
  return `[the address's ${refused.join(', ')} left out: n and m take a whole number from 1 to` +
    ` ${largestCount}, last wins or loses, first you or computer]`;
}
export function writeLink(settings) {
  return `#n=${settings.coins}&m=${settings.most}&last=${settings.lastWins ? 'wins' : 'loses'}` +
    `&first=${settings.userFirst ? 'you' : 'computer'}`;
}
// The menu's commands, a line each, that make the settings shown into those wanted.
export function commandsFor(wanted, shown) {
  const lines = [];
  const differs = (name) => wanted[name] !== undefined && wanted[name] !== shown[name];
  if (differs('coins')) lines.push(commands.coins, String(wanted.coins));
  if (differs('most')) lines.push(commands.most, String(wanted.most));
  if (differs('lastWins')) lines.push(wanted.lastWins ? commands.lastWins : commands.lastLoses);
  if (differs('userFirst')) lines.push(wanted.userFirst ? commands.userFirst : commands.computerFirst);
  return lines.map((line) => line + '\r');
}

// The address follows the settings the menu shows, in place (no entry in the history), so that a
// reload, a bookmark or a copied address keeps them.
export function keepInAddress(settings) {
  const link = writeLink(settings);
  if (location.hash === link) return;
  try {
    history.replaceState(history.state, '', link);
  } catch {
    // a page whose address may not change (a sandboxed frame's): its link still shows the settings
  }
}
// A link opened on the page already open (pasted into its address): changed() is told.
export function followAddress(changed) {
  window.addEventListener('hashchange', changed);
}
