// The key mapping of the web toys: browser key events to the PC key set.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { pcCharacter, pcKeyFor } from '../keymap.js';

// An event as the browser gives it; `modifiers` is a string of the held ones.
function event(code, key, modifiers = '', extra = {}) {
  return {
    code,
    key,
    shiftKey: modifiers.includes('shift'),
    ctrlKey: modifiers.includes('ctrl'),
    altKey: modifiers.includes('alt'),
    metaKey: modifiers.includes('meta'),
    isComposing: false,
    getModifierState: (name) => name === 'AltGraph' && modifiers.includes('altgraph'),
    ...extra,
  };
}

const chr = (character) => ({ character });
const ext = (scan) => ({ scan });

const CASES = [
  // typed characters come from `key`, so the layout counts
  ['letter', event('KeyA', 'a'), chr(97)],
  ['shifted letter', event('KeyA', 'A', 'shift'), chr(65)],
  ['letter of another layout', event('KeyQ', 'a'), chr(97)],
  ['digit row', event('Digit7', '7'), chr(55)],
  ['shifted digit row', event('Digit2', '@', 'shift'), chr(64)],
  ['character of the upper half', event('Semicolon', 'é'), chr(0x82)],
  ['character the PC set lacks', event('KeyE', '€', 'altgraph'), null],
  ['AltGr character (Ctrl and Alt held)', event('KeyQ', '@', 'ctrl alt altgraph'), chr(64)],
  ['space', event('Space', ' '), chr(32)],
  ['Ctrl+Space', event('Space', ' ', 'ctrl'), chr(32)],
  // keys with codes of their own
  ['Escape', event('Escape', 'Escape'), chr(27)],
  ['Alt+Escape', event('Escape', 'Escape', 'alt'), null],
  ['Enter', event('Enter', 'Enter'), chr(13)],
  ['Ctrl+Enter', event('Enter', 'Enter', 'ctrl'), chr(10)],
  ['keypad Enter', event('NumpadEnter', 'Enter'), chr(13)],
  ['Backspace', event('Backspace', 'Backspace'), chr(8)],
  ['Ctrl+Backspace', event('Backspace', 'Backspace', 'ctrl'), chr(127)],
  ['Tab', event('Tab', 'Tab'), chr(9)],
  ['Shift-Tab', event('Tab', 'Tab', 'shift'), ext(15)],
  ['Home', event('Home', 'Home'), ext(71)],
  ['Up', event('ArrowUp', 'ArrowUp'), ext(72)],
  ['PgUp', event('PageUp', 'PageUp'), ext(73)],
  ['Left', event('ArrowLeft', 'ArrowLeft'), ext(75)],
  ['Right', event('ArrowRight', 'ArrowRight'), ext(77)],
  ['End', event('End', 'End'), ext(79)],
  ['Down', event('ArrowDown', 'ArrowDown'), ext(80)],
  ['PgDn', event('PageDown', 'PageDown'), ext(81)],
  ['Insert', event('Insert', 'Insert'), ext(82)],
  ['Delete', event('Delete', 'Delete'), ext(83)],
  ['Ctrl+Left', event('ArrowLeft', 'ArrowLeft', 'ctrl'), ext(115)],
  ['Ctrl+Home', event('Home', 'Home', 'ctrl'), ext(119)],
  ['Ctrl+PgUp', event('PageUp', 'PageUp', 'ctrl'), ext(132)],
  ['Ctrl+Up has no code', event('ArrowUp', 'ArrowUp', 'ctrl'), null],
  ['a key found by name when the event has no code', event('', 'ArrowDown'), ext(80)],
  // function keys and their Shift, Ctrl and Alt forms
  ['F1', event('F1', 'F1'), ext(59)],
  ['F10', event('F10', 'F10'), ext(68)],
  ['Shift-F1', event('F1', 'F1', 'shift'), ext(84)],
  ['Ctrl-F10', event('F10', 'F10', 'ctrl'), ext(103)],
  ['Alt-F2', event('F2', 'F2', 'alt'), ext(105)],
  ['F11', event('F11', 'F11'), ext(133)],
  ['Shift-F12', event('F12', 'F12', 'shift'), ext(136)],
  ['Ctrl-F11', event('F11', 'F11', 'ctrl'), ext(137)],
  ['Alt-F12', event('F12', 'F12', 'alt'), ext(140)],
  // the keypad by code, Num Lock read from key
  ['keypad 8, Num Lock off', event('Numpad8', 'ArrowUp'), ext(72)],
  ['keypad 8, Num Lock on', event('Numpad8', '8'), chr(56)],
  ['keypad 7, Num Lock off', event('Numpad7', 'Home'), ext(71)],
  ['keypad 9, Num Lock off', event('Numpad9', 'PageUp'), ext(73)],
  ['keypad 1, Num Lock off', event('Numpad1', 'End'), ext(79)],
  ['keypad 3, Num Lock off', event('Numpad3', 'PageDown'), ext(81)],
  ['keypad 5, Num Lock off', event('Numpad5', 'Clear'), ext(76)],
  ['keypad 0, Num Lock off', event('Numpad0', 'Insert'), ext(82)],
  ['keypad point, Num Lock off', event('NumpadDecimal', 'Delete'), ext(83)],
  ['keypad point, Num Lock on', event('NumpadDecimal', ','), chr(44)],
  ['keypad 4 with Shift turning Num Lock round', event('Numpad4', 'ArrowLeft', 'shift'), ext(75)],
  ['Ctrl+keypad 6, Num Lock off', event('Numpad6', 'ArrowRight', 'ctrl'), ext(116)],
  ['Ctrl+keypad 2, Num Lock off', event('Numpad2', 'ArrowDown', 'ctrl'), null],
  ['Ctrl+keypad 6, Num Lock on', event('Numpad6', '6', 'ctrl'), null],
  ['Alt+keypad 6, Num Lock off', event('Numpad6', 'ArrowRight', 'alt'), null],
  ['keypad plus', event('NumpadAdd', '+'), chr(43)],
  // Ctrl by the letter, Alt by the key's position
  ['Ctrl+A', event('KeyA', 'a', 'ctrl'), chr(1)],
  ['Ctrl+Shift+Z', event('KeyZ', 'Z', 'ctrl shift'), chr(26)],
  ['Ctrl+[', event('BracketLeft', '[', 'ctrl'), chr(27)],
  ['Ctrl+\\', event('Backslash', '\\', 'ctrl'), chr(28)],
  ['Ctrl+-', event('Minus', '-', 'ctrl'), chr(31)],
  ['Ctrl+digit gives nothing', event('Digit5', '5', 'ctrl'), null],
  ['Alt+Q', event('KeyQ', 'q', 'alt'), ext(16)],
  ['Alt+M', event('KeyM', 'm', 'alt'), ext(50)],
  ['Alt+Q on another layout (key a)', event('KeyQ', 'a', 'alt'), ext(16)],
  ['Alt+1', event('Digit1', '1', 'alt'), ext(120)],
  ['Alt+0', event('Digit0', '0', 'alt'), ext(129)],
  ['Alt+=', event('Equal', '=', 'alt'), ext(131)],
  ['Alt+comma gives nothing', event('Comma', ',', 'alt'), null],
  // keys that give nothing
  ['Shift alone', event('ShiftLeft', 'Shift', 'shift'), null],
  ['Caps Lock', event('CapsLock', 'CapsLock'), null],
  ['Print Screen', event('PrintScreen', 'PrintScreen'), null],
  ['a dead key', event('BracketLeft', 'Dead'), null],
  ['logo key with a letter', event('KeyA', 'a', 'meta'), null],
  ['while composing', event('KeyA', 'a', '', { isComposing: true }), null],
];

test('browser key events map to the PC key set', () => {
  for (const [name, keyEvent, expected] of CASES) assert.deepEqual(pcKeyFor(keyEvent), expected, name);
});

test('the PC character set: printable ASCII as itself, the upper half by table, nothing else', () => {
  const cases = [[0x20, 0x20], [0x7E, 0x7E], [0x7F, null], [0x1F, null], [0xC7, 0x80], [0xA0, 0xFF],
                 [0x2591, 0xB0], [0x03B1, 0xE0], [0x20AC, null]];
  for (const [codePoint, expected] of cases) assert.equal(pcCharacter(codePoint), expected, codePoint.toString(16));
});
