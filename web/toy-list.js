// The toys' list that a toy's page shows once its toy has ended, still full
// screen and holding the keyboard: a child's keys and taps there can at most
// start a toy. Arrow keys move the choice, Enter or Space starts it, a tap or
// a click starts the toy it falls on; no key moves the focus or follows a link
// (the page takes every key before the browser does).
//
// A grown-up leaves by typing the leave word and then Enter, each key pressed
// while no other key is down; any other key, a key pressed over a held one or
// a key's repeat starts the word over. A smash presses keys over held ones,
// and the few it presses alone would have to spell the word in order.
export const LEAVE_WORD = 'exit';
const PER_ROW = 3;

// `list` holds one button with data-toy per toy; `typed` shows the letters of
// the leave word typed so far. `onStart(name)` starts a toy, `onLeave()`
// leaves the toys.
export function toyList({ list, typed, onStart, onLeave }) {
  const buttons = [...list.querySelectorAll('[data-toy]')];
  const held = new Set();  // the codes of the keys down now
  let selected = 0;
  let progress = 0;  // keys of the leave word and its Enter typed so far

  function select(index) {
    selected = index;
    buttons.forEach((button, at) => button.classList.toggle('selected', at === index));
  }

  function showProgress() {
    typed.textContent = progress ? ` (typed: ${LEAVE_WORD.slice(0, progress)})` : '';
  }

  function move(code) {
    const last = buttons.length - 1;
    if (code === 'ArrowLeft') select(selected === 0 ? last : selected - 1);
    else if (code === 'ArrowRight') select(selected === last ? 0 : selected + 1);
    else if (code === 'ArrowUp' && selected >= PER_ROW) select(selected - PER_ROW);
    else if (code === 'ArrowDown') select(Math.min(last, selected + PER_ROW));
  }

  const isEnter = (event) => event.code === 'Enter' || event.code === 'NumpadEnter' || event.key === 'Enter';
  const isStart = (event) => isEnter(event) || event.code === 'Space' || event.key === ' ';

  function advancesWord(event, alone) {
    if (!alone || event.repeat) return false;
    if (progress < LEAVE_WORD.length) return event.key?.toLowerCase() === LEAVE_WORD[progress];
    return isEnter(event);
  }

  return {
    // Shows the list with `name` chosen; the keys seen held are forgotten,
    // since they may have been let go while the toy had them.
    show(name) {
      held.clear();
      progress = 0;
      showProgress();
      select(Math.max(0, buttons.findIndex((button) => button.dataset.toy === name)));
    },
    keyDown(event) {
      const code = event.code || event.key;
      const alone = held.size === 0 || (held.size === 1 && held.has(code));
      held.add(code);
      if (advancesWord(event, alone)) {
        if (++progress > LEAVE_WORD.length) {
          progress = 0;
          showProgress();
          onLeave();
          return;
        }
        showProgress();
        return;
      }
      progress = 0;
      showProgress();
      if (event.repeat) return;
      if (isStart(event)) onStart(buttons[selected].dataset.toy);
      else move(event.code);
    },
    keyUp(event) {
      held.delete(event.code || event.key);
    },
    // A touch or click at the element `target`: the toy it falls on starts.
    pointerDown(target) {
      progress = 0;
      showProgress();
      const button = target.closest?.('[data-toy]');
      if (button && list.contains(button)) onStart(button.dataset.toy);
    },
  };
}
