# Plays one answer of a round in the running velm through AT-SPI alone, as a screen reader
# user would, and checks what it reads; then opens Help > Contents and reads the help
# window's line and guide; then turns All CAPS on and off the same way and checks that it
# is read as something checkable in both states. Run by run-atspi.sh:
# screen_reader_round.py VELM-PID
import re
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

QUESTION = re.compile(r'^Was "(.+)" shown\?$')
RIGHT = "You got the previous one RIGHT!"
ANSWER_NAME = "Answer"
ANSWER_DESCRIPTION = "Type y if the word was shown, n if not"
WORDS_NAME = "Words"
WORDS_DESCRIPTION = "The words to read, on view for the view time"

failures = []


def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)
    return ok


def wait_for(read, done, timeout_s, poll_s=0.02):
    """Reads until done(value) holds or the time is up; returns the last value read."""
    end = time.monotonic() + timeout_s
    while True:
        value = read()
        if done(value) or time.monotonic() > end:
            return value
        time.sleep(poll_s)


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def extents(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def value_label_under(caption, labels):
    """The label that sits below the caption label, centred within its width."""
    c = extents(caption)
    below = []
    for label in labels:
        e = extents(label)
        centre = e.x + e.width / 2
        if label is not caption and c.x <= centre <= c.x + c.width and e.y >= c.y + c.height:
            below.append((e.y, label))
    return min(below, key=lambda b: b[0])[1] if below else None


def help_window(app):
    """The frame named "VELM Help" that shows, if one does. A window that closes while it
    is being read is no longer there."""
    try:
        return next((f for f in app if f is not None and f.getRole() == pyatspi.ROLE_FRAME
                     and f.name == "VELM Help" and showing(f)), None)
    except GLib.GError:
        return None


def read_help(app, menu_items):
    """Help > Contents through its Press action; reads the help window, then closes it."""
    contents = next((n for n in menu_items if n.name == "Contents"), None)
    if not check(contents is not None, 'a "Contents" menu item'):
        return
    contents.queryAction().doAction(0)
    window = wait_for(lambda: help_window(app), lambda w: w is not None, 5)
    if not check(window is not None, 'Contents opens a window named "VELM Help"'):
        return
    nodes = [n for n in descendants(window) if showing(n)]
    line = next((n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and n.name.startswith('"VELM.hlp"')), None)
    print("help line: %r" % (line.name if line else None))
    check(line is not None and "not found in the current folder" in line.name
          and "the program's folder" in line.name, "its first line says where VELM.hlp was looked for")
    guide = next((n for n in nodes if n.name == "VELM's guide"
                  and "Text" in pyatspi.utils.listInterfaces(n)), None)
    if check(guide is not None, "the guide is named VELM's guide and offers its text"):
        text = guide.queryText().getText(0, -1)
        print("guide: %d characters, begins %r" % (len(text), text[:40]))
        for part in ("How a round goes", "Time to view", "Words Per Set", "All CAPS", "Tips"):
            check(part in text, "the guide's text has %r" % part)
    close = next((n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Close"), None)
    if check(close is not None, 'a "Close" button'):
        close.queryAction().doAction(0)
        gone = wait_for(lambda: help_window(app), lambda w: w is None, 5)
        check(gone is None, '"Close" closes the help window')


def main():
    pid = int(sys.argv[1])
    app = wait_for(lambda: find_application(pid), lambda a: a is not None, 30, 0.2)
    if app is None:
        print("FAIL: velm (pid %d) did not appear on the AT-SPI desktop within 30 s" % pid)
        return 1
    # Every read goes to the live window; nothing is answered from a cache.
    app.set_cache_mask(Atspi.Cache.NONE)
    print("application: %r (pid %d)" % (app.name, pid))

    frames = [n for n in app if n is not None and n.getRole() == pyatspi.ROLE_FRAME]
    window = next((f for f in frames if f.name == "VELM"), None)
    if not check(window is not None, 'a window named "VELM"'):
        return 1
    nodes = list(descendants(window))
    labels = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL and showing(n)]

    def one(what, found):
        check(len(found) == 1, "one %s (found %d)" % (what, len(found)))
        return found[0] if len(found) == 1 else None

    go = one('"Go" button', [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                             and n.name == "Go" and showing(n)])
    # The words line is the label inside the panel, which reads as a panel of the window and
    # not as a window of its own; the other labels sit on the window.
    words = one("label inside the words panel",
                [n for n in labels if n.parent is not None and n.parent.getRole() == pyatspi.ROLE_PANEL])
    panel = words.parent if words is not None else None
    if panel is not None:
        print("words panel: named %r, described as %r" % (panel.name, panel.description))
        check(panel.name == WORDS_NAME, "the words panel is named %r" % WORDS_NAME)
        check(panel.description == WORDS_DESCRIPTION, "the words panel says what its words are")
    answer = one("answer box", [n for n in nodes if n.getRole() == pyatspi.ROLE_TEXT and showing(n)
                                and "EditableText" in pyatspi.utils.listInterfaces(n)])
    question = one("question label", [n for n in labels if n.name == "Read them, then answer the question."])
    verdict = one("status label", [n for n in labels if n.name == 'Click "Go" button to start.'])
    captions = {}
    for text in ("% Right", "Number Done", "Time To View"):
        caption = one('"%s" caption' % text, [n for n in labels if n.name == text])
        captions[text] = caption and value_label_under(caption, labels)
        check(captions[text] is not None, 'a value label under "%s"' % text)
    if failures:
        return 1

    print("words line before Go: %r" % words.name)
    before = words.name
    action = go.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    press = next((i for i, n in enumerate(names) if n.lower() == "press"), None)
    if not check(press is not None, '"Go" offers a Press action (actions: %s)' % names):
        return 1
    action.doAction(press)
    print("pressed Go through its Press action")

    shown = wait_for(lambda: words.name, lambda t: t.strip() != "" and t != before, 5)
    print("words line while on view: %r" % shown)
    set_words = shown.split()
    check(shown != before and 2 <= len(set_words) <= 5, "a set of 2 to 5 words went on view")

    asked = wait_for(lambda: question.name, lambda t: QUESTION.match(t) is not None, 10)
    print("question after the view time: %r" % asked)
    match = QUESTION.match(asked)
    if not check(match is not None, 'the question reads Was "<word>" shown?'):
        return 1
    word = match.group(1)
    check(word != "", "the question names a word")
    check(words.name == "", "the words line is empty once the question is asked (reads %r)" % words.name)

    check(verdict.name == "", "the status line is empty before the answer (reads %r)" % verdict.name)
    reply = "y" if word in set_words else "n"
    written = answer.queryEditableText().setTextContents(reply)
    print("wrote %r into the answer box (%r %s among %s)"
          % (reply, word, "is" if reply == "y" else "is not", set_words))
    check(bool(written), "the answer box took the text through EditableText")

    said = wait_for(lambda: verdict.name, lambda t: t != "", 5)
    print("verdict: %r" % said)
    check(said == RIGHT, "the verdict says the answer was right")
    done = wait_for(lambda: captions["Number Done"].name, lambda t: t == "1", 5)
    print("Number Done value: %r" % done)
    check(done == "1", "Number Done reads 1")

    for text, value in captions.items():
        print('value under "%s": %r, described as %r' % (text, value.name, value.description))
        check(value.description == text, 'the value under "%s" is described as %r' % (text, text))
    print("answer box: named %r, described as %r" % (answer.name, answer.description))
    check(answer.name == ANSWER_NAME, "the answer box is named %r" % ANSWER_NAME)
    check(answer.description == ANSWER_DESCRIPTION, "the answer box is described as taking y or n")
    for caption in ("Quit", "Restart"):
        one('"%s" button' % caption, [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                     and n.name == caption and showing(n)])

    read_help(app, [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_MENU_ITEM])
    check_all_caps(app, window)

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


def states_of(node):
    return [pyatspi.stateToString(s) for s in node.getState().getStates()]


def press(node, wanted):
    """Runs the node's action of that name (case aside); False when it has none."""
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if wanted not in names:
        return False
    action.doAction(names.index(wanted))
    return True


def message_box_saying(app, text):
    """The OK button of the shown box whose label reads the text, or None. A box that
    closes while it is being read is no longer there."""
    try:
        for top in app:
            if top is None or not showing(top):
                continue
            inside = list(descendants(top))
            if any(n.getRole() == pyatspi.ROLE_LABEL and n.name == text for n in inside):
                return next((n for n in inside
                             if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"), None)
    except GLib.GError:
        pass
    return None


def check_all_caps(app, window):
    caps = [n for n in descendants(window) if n.name == "All CAPS"]
    if not check(len(caps) == 1, 'one "All CAPS" item in the menu (found %d)' % len(caps)):
        return
    caps = caps[0]
    for turn_on in (True, False):
        print('"All CAPS": role %r, states %s' % (caps.getRoleName(), states_of(caps)))
        check(caps.getRole() == pyatspi.ROLE_CHECK_BOX,
              '"All CAPS" is read as checkable (role %r)' % caps.getRoleName())
        check(caps.getState().contains(pyatspi.STATE_CHECKED) != turn_on,
              '"All CAPS" reads %s' % ("not checked" if turn_on else "checked"))
        if not check(press(caps, "toggle"), '"All CAPS" offers a Toggle action'):
            return
        said = ("Until you change the setting again the words will %sbe shown ALL IN "
                "CAPITALS (upper case)." % ("" if turn_on else "not "))
        ok = wait_for(lambda: message_box_saying(app, said), lambda b: b is not None, 10, 0.1)
        if not check(ok is not None, "the box says: %s" % said):
            return
        press(ok, "press")
        gone = wait_for(lambda: message_box_saying(app, said), lambda b: b is None, 10, 0.1)
        check(gone is None, "OK closes the box")
    print('"All CAPS" at the end: role %r, states %s' % (caps.getRoleName(), states_of(caps)))
    check(caps.getRole() == pyatspi.ROLE_CHECK_BOX and
          not caps.getState().contains(pyatspi.STATE_CHECKED),
          '"All CAPS" is read as checkable and not checked again')


if __name__ == "__main__":
    sys.exit(main())
