"""The window layer beyond the main window, on forms_probe.exe: modal showing
and results, the disabled owner, Enter and Esc, accelerators, radio buttons
that report becoming checked, state kept between showings, the close box of
a modal form, a gauge that paints itself while no message loop runs, and
a move onto a screen of another scale."""
import os
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

sys.path.insert(0, os.path.join(os.environ["SOURCE_DIR"], "tests", "driver"))
import wdrive  # noqa: E402
Failures = wdrive.Failures

PROBE = os.path.join(wdrive.BUILD_DIR, "tests", "mainwindow", "forms_probe.exe")
MAIN, DIALOG = "class:TProbeMain", "class:TProbeDialog"
SHOW, LOG, GAUGE_RUN, GAUGE, HIDE, DPI = 1, 2, 3, 4, 5, 6
NEXT, CANCEL, OK, CHECK, ACCEPT, REFUSE = 11, 12, 13, 14, 16, 17


def main():
    f = Failures()
    with wdrive.Driver() as d:
        probe = wdrive.start(PROBE)
        d.wait(MAIN)
        log = lambda: d.text(MAIN, LOG)  # noqa: E731

        def events_after(count):
            """The log once it holds more than `count` events."""
            return wdrive.poll(log, lambda text: text.count(";") > count, 10)

        def show():
            d.click(MAIN, SHOW)
            d.wait(DIALOG)

        show()
        f.check("owner disabled while the dialog is up", d.enabled(MAIN), False)
        try:
            d.click(MAIN, SHOW)
            f.check("click on the disabled owner", "accepted", "refused")
        except wdrive.DriverError:
            pass
        f.check("first focus: first enabled tab stop",
                wdrive.poll(lambda: d.focus(DIALOG), lambda focus: focus != "0", 5), str(CANCEL))
        f.check("default button disabled at first", d.state(DIALOG, NEXT), (True, False, False))

        # Radio buttons report only becoming checked; the handler follows Accept.
        d.click(DIALOG, ACCEPT)
        events_after(0)
        d.click(DIALOG, ACCEPT)   # already checked: no event
        d.click(DIALOG, REFUSE)
        events_after(1)
        f.check("radio events", log(), "accept;refuse;")
        f.check("Next disabled after Refuse", d.state(DIALOG, NEXT)[1], False)

        # Enter with the focus on a radio button and the default disabled: nothing.
        d.key(DIALOG, "enter")
        d("sleep", 500)
        f.check("Enter on a disabled default", (d.visible(DIALOG), log()), (True, "accept;refuse;"))

        d.click(DIALOG, ACCEPT)
        wdrive.poll(lambda: d.state(DIALOG, NEXT)[1], bool, 5)
        shot_of(d, "forms-probe-dialog")
        d.key(DIALOG, "enter")    # focus on Accept, not a button: the default button
        events_after(3)
        d.waitgone(DIALOG)
        f.check("Enter: modal result Yes", log().split(";")[3], "result=6")
        f.check("owner enabled again", d.enabled(MAIN), True)

        show()
        f.check("state kept: Accept", d.state(DIALOG, ACCEPT)[2], True)
        f.check("state kept: Next enabled", d.state(DIALOG, NEXT)[1], True)
        d.click(DIALOG, CHECK)
        wdrive.poll(lambda: d.state(DIALOG, CHECK)[2], lambda checked: not checked, 5)
        d.key(DIALOG, "esc")
        events_after(4)
        f.check("Esc: the cancel button's result", log().split(";")[4], "result=2")

        show()
        f.check("state kept: check box cleared", d.state(DIALOG, CHECK)[2], False)
        d.close_window(DIALOG)
        events_after(5)
        f.check("close box: Cancel", log().split(";")[5], "result=2")

        show()
        d.key(DIALOG, "alt+n")    # "&Next"
        events_after(6)
        f.check("accelerator", log().split(";")[6], "result=6")

        show()
        d.click(DIALOG, OK)       # a button's own modal result, not default
        events_after(7)
        f.check("OK button", log().split(";")[7], "result=1")

        d.click(MAIN, GAUGE_RUN)
        events_after(8)
        f.check("gauge painted while no loop ran", log().split(";")[8], "gauge=painted")
        shot, (cx, cy) = shot_of(d, "forms-probe-gauge")
        x, y, w, h = d.rect(MAIN, GAUGE)
        # At 50% the text's left half is over the bar, its right half over
        # the button face: white there, the window text's colour here.
        filled = wdrive.histogram(shot, cx + x, cy + y, w // 2, h)
        empty = wdrive.histogram(shot, cx + x + w // 2, cy + y, w - w // 2, h)
        f.check("gauge text white over the bar", (255, 255, 255) in filled, True)
        f.check("gauge text not white over the empty part", (255, 255, 255) in empty, False)
        f.check("gauge text dark over the empty part", any(max(c) < 80 for c in empty), True)

        # A control that hides itself with the focus passes it on to the next
        # tab stop (the log field), and Enter still reaches the default button.
        for _ in range(5):
            focus = d.focus(MAIN)
            if focus == str(HIDE):
                break
            d.key(MAIN, "tab")
            wdrive.poll(lambda: d.focus(MAIN), lambda now: now != focus, 5)
        d.key(MAIN, "space")
        f.check("focus passed on from a hidden control",
                wdrive.poll(lambda: d.focus(MAIN), lambda focus: focus == str(LOG), 5), str(LOG))
        d.key(MAIN, "enter")
        d.wait(DIALOG)
        d.key(DIALOG, "esc")
        events_after(9)
        f.check("Enter after the focus moved on", log().split(";")[9], "result=2")

        # Onto a screen at 192 dpi: the suggested rectangle, every control
        # at twice its place and size, the font at 8 points for 192 dpi.
        before = d.client(MAIN)
        d.click(MAIN, DPI)
        events_after(10)
        f.check("font after the move", log().split(";")[10], "font=-21")
        f.check("window takes the suggested rectangle", d.client(MAIN)[4:],
                before[4:6] + (2 * before[6], 2 * before[7]))
        for control, rect in ((SHOW, (20, 20, 150, 50)), (LOG, (20, 90, 760, 42)), (GAUGE, (20, 160, 400, 44)),
                              (DPI, (560, 20, 150, 50))):
            f.check("control %d at 192 dpi" % control, d.rect(MAIN, control), rect)
        shot_of(d, "forms-probe-192-dpi")
        d.click(MAIN, SHOW)       # still a working window
        d.wait(DIALOG)
        d.key(DIALOG, "esc")
        events_after(11)
        d.close_window(MAIN)
        f.check("exit code", wdrive.wait_exit(probe), 0)
    f.done()


def shot_of(d, name):
    cw, ch, cx, cy, wx, wy, ww, wh = d.client(MAIN)
    return wdrive.screenshot(name, crop=(wx, wy - 40, ww + 40, wh + 80)), (cx, cy)


if __name__ == "__main__":
    main()
