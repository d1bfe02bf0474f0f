// The key mapping of the web toys: a browser KeyboardEvent to the PC key that
// the toy's keyboard buffer receives, the same key set as the other real host.
// Pure function of the event's fields, so that it can be tested without a page.
//
// The result is {character: 1..255}, {scan: code} for an extended key, or null
// for a key that gives nothing by itself (a modifier, Caps Lock, Print Screen,
// a key with the logo key held). Keys that type a character take it from
// `key`, so the child's own layout counts; Alt+letter and Alt+digit go by the
// key's position (`code`), as the PC's scan codes do; the keypad goes by
// `code`, with Num Lock (and Shift turning it round) read from `key`.

const chr = (character) => ({ character });
const ext = (scan) => ({ scan });
const NONE = null;

// Keys whose PC code depends only on which of Alt, Ctrl and Shift is held
// (checked in that order, as the PC keyboard does): [plain, shift, ctrl, alt].
// Found by `code`, or by `key` when the event has no code.
const ENTER = [chr(13), chr(13), chr(10), NONE];
const SPECIAL_KEYS = new Map(Object.entries({
  Escape: [chr(27), chr(27), chr(27), NONE],
  Enter: ENTER,
  NumpadEnter: ENTER,
  Backspace: [chr(8), chr(8), chr(127), NONE],
  Tab: [chr(9), ext(15), NONE, NONE],
  Home: [ext(71), ext(71), ext(119), NONE],
  ArrowUp: [ext(72), ext(72), NONE, NONE],
  PageUp: [ext(73), ext(73), ext(132), NONE],
  ArrowLeft: [ext(75), ext(75), ext(115), NONE],
  ArrowRight: [ext(77), ext(77), ext(116), NONE],
  End: [ext(79), ext(79), ext(117), NONE],
  ArrowDown: [ext(80), ext(80), NONE, NONE],
  PageDown: [ext(81), ext(81), ext(118), NONE],
  Insert: [ext(82), ext(82), NONE, NONE],
  Delete: [ext(83), ext(83), NONE, NONE],
  F11: [ext(133), ext(135), ext(137), ext(139)],
  F12: [ext(134), ext(136), ext(138), ext(140)],
  Space: [chr(32), chr(32), chr(32), chr(32)],
}));

// The keypad with Num Lock off, by code: [plain, ctrl].
const KEYPAD = new Map(Object.entries({
  Numpad1: [ext(79), ext(117)],
  Numpad2: [ext(80), NONE],
  Numpad3: [ext(81), ext(118)],
  Numpad4: [ext(75), ext(115)],
  Numpad5: [ext(76), NONE],
  Numpad6: [ext(77), ext(116)],
  Numpad7: [ext(71), ext(119)],
  Numpad8: [ext(72), NONE],
  Numpad9: [ext(73), ext(132)],
  Numpad0: [ext(82), NONE],
  NumpadDecimal: [ext(83), NONE],
}));

// Alt+letter gives the scan code of the letter's key, A to Z.
const ALT_LETTER = [30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44];

// The upper half of the PC character set, 128 to 255, as Unicode.
const PC_UPPER_HALF = [
  0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
  0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
  0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
  0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
  0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
  0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
  0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
  0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
  0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
  0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
];

// The PC character for one Unicode code point, or null when it has none.
export function pcCharacter(codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return codePoint;
  const index = PC_UPPER_HALF.indexOf(codePoint);
  return index < 0 ? null : 0x80 + index;
}

// The one code point of a key that types a character, or null.
function typedCodePoint(key) {
  if (typeof key !== 'string') return null;
  const points = Array.from(key);
  return points.length === 1 ? points[0].codePointAt(0) : null;
}

function pick(codes, event) {
  if (event.altKey) return codes[3];
  if (event.ctrlKey) return codes[2];
  if (event.shiftKey) return codes[1];
  return codes[0];
}

function keypadKey(codes, event) {
  const typed = typedCodePoint(event.key);
  if (typed !== null) {  // Num Lock on: a digit or the decimal point
    if (event.ctrlKey || event.altKey) return NONE;
    const character = pcCharacter(typed);
    return character === null ? NONE : chr(character);
  }
  if (event.altKey) return NONE;
  return event.ctrlKey ? codes[1] : codes[0];
}

function functionKey(number, event) {  // F1 to F10 as 0 to 9
  if (event.altKey) return ext(104 + number);
  if (event.ctrlKey) return ext(94 + number);
  if (event.shiftKey) return ext(84 + number);
  return ext(59 + number);
}

const CTRL_PUNCTUATION = new Map([['[', 27], ['\\', 28], [']', 29], ['-', 31]]);

// Ctrl and Alt with a character key: Ctrl+letter 1-26 (by the letter the
// layout gives), Alt+letter and Alt+digit by the key's position.
function modifiedCharacterKey(event) {
  const code = event.code || '';
  if (event.altKey) {
    let match = /^Key([A-Z])$/.exec(code);
    if (match) return ext(ALT_LETTER[match[1].charCodeAt(0) - 65]);
    match = /^Digit([0-9])$/.exec(code);
    if (match) return ext(match[1] === '0' ? 129 : 119 + Number(match[1]));  // Alt+1..9, 0: 120..129
    if (code === 'Minus') return ext(130);
    if (code === 'Equal') return ext(131);
    return NONE;
  }
  const key = event.key || '';
  if (/^[a-zA-Z]$/.test(key)) return chr(key.toLowerCase().charCodeAt(0) - 96);
  const punctuation = CTRL_PUNCTUATION.get(key);
  return punctuation === undefined ? NONE : chr(punctuation);
}

export function pcKeyFor(event) {
  if (event.metaKey || event.isComposing) return NONE;
  const code = event.code || '';
  if (KEYPAD.has(code)) return keypadKey(KEYPAD.get(code), event);
  const functionMatch = /^F([0-9]+)$/.exec(code || event.key || '');
  if (functionMatch && Number(functionMatch[1]) >= 1 && Number(functionMatch[1]) <= 10)
    return functionKey(Number(functionMatch[1]) - 1, event);
  const special = SPECIAL_KEYS.get(code || event.key);
  if (special) return pick(special, event);
  const typed = typedCodePoint(event.key);
  const altGraph = typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
  if (typed !== null && ((!event.ctrlKey && !event.altKey) || altGraph)) {
    const character = pcCharacter(typed);
    return character === null ? NONE : chr(character);
  }
  if (event.ctrlKey || event.altKey) return modifiedCharacterKey(event);
  return NONE;
}
