#!/usr/bin/env python3
"""A frame of the demo captured through RenderDoc with the default environment.

RenderDoc preloads its library into the demo and listens for its target
control in that process: the demo must go on in the process it was started
as (no huge-page restart), show frames, hand a captured frame over that
replays with the scene's draws, and end cleanly on SIGTERM.

The captured frame shows its structure to a graphics engineer: each pass a
named debug group, in the order the frame runs them, the objects' draws
groups named after the objects inside them, and no program, shader,
texture or framebuffer without a label.

Usage: renderdoc_capture.py DEMO RUN_DIR
Exit status: 0 passed, 1 failed, 77 skipped (no renderdoc module).
"""

import ctypes
import os
import signal
import sys
import tempfile
import time

SKIPPED = 77
PR_SET_CHILD_SUBREAPER = 36

# Deadlines for conditions, generous for llvmpipe on a busy machine: each
# wait ends as soon as its condition holds.
START_SECONDS = 300.0
SCENE_SECONDS = 600.0
EXIT_SECONDS = 120.0


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def own_children():
    children = []
    for thread in os.listdir("/proc/self/task"):
        with open("/proc/self/task/%s/children" % thread) as listed:
            children += [int(pid) for pid in listed.read().split()]
    return children


def launch_injected(rd, demo, run_dir, folder):
    """Starts the demo under RenderDoc as a child of this process; its
    target control ident and its process id.

    RenderDoc reaps the programs it starts, and their exit status with them:
    a launcher process starts the demo and ends, and the demo passes to this
    process, which waits for it instead."""
    check(ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0,
          "cannot adopt the demo: prctl(PR_SET_CHILD_SUBREAPER) failed")
    read_end, write_end = os.pipe()
    launcher = os.fork()
    if launcher == 0:
        os.close(read_end)
        launched = rd.ExecuteAndInject(demo, run_dir, "--size 320x180", [], os.path.join(folder, "demo"),
                                       rd.GetDefaultCaptureOptions(), False)
        ident = launched.ident if launched.result.OK() else 0
        os.write(write_end, ("%d %s" % (ident, launched.result.Message())).encode())
        os._exit(0)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reply:
        ident, _, why = reply.read().decode().partition(" ")
    os.waitpid(launcher, 0)
    # The launcher's children are this process's by the time it is reaped.
    children = own_children()
    check(ident.isdigit() and int(ident) != 0 and len(children) == 1, "RenderDoc could not start the demo: " + why)
    return int(ident), children[0]


def next_message(target, rd, wanted, deadline, what):
    """The first target control message for which `wanted` holds; fails
    when the demo disconnects first or none comes before `deadline`."""
    while time.monotonic() < deadline:
        message = target.ReceiveMessage(None)
        check(message.type != rd.TargetControlMessageType.Disconnected and target.Connected(),
              "the demo closed its target control connection while waiting for " + what)
        if wanted(message):
            return message
    raise Failed("no %s in time" % what)


def draws_in(actions, rd):
    return sum(bool(action.flags & rd.ActionFlags.Drawcall) + draws_in(action.children, rd) for action in actions)


# The frame's passes as the overlay's pass table names them, in the order the
# frame runs them (the scale-up and the overlay run only when asked for).
PASSES = ["shadow depth", "shadow filter", "lit pass", "environment objects"]
# Objects whose draws every frame of the flight holds, in the depth pass at least.
OBJECTS = ["landscape", "cottage", "bridge"]
# The kinds of resource a graphics engineer looks for by name; RenderDoc
# counts a GL program and a vertex array as state objects, a framebuffer as
# a render pass.
LABELLED = ["Shader", "Texture", "StateObject", "RenderPass"]


def groups(actions, sdfile, rd):
    """The debug groups among `actions`, as (name, children)."""
    return [(action.GetName(sdfile), action.children) for action in actions
            if action.flags & rd.ActionFlags.PushMarker]


def group_names_below(actions, sdfile, rd):
    names = set()
    for name, children in groups(actions, sdfile, rd):
        names.add(name)
        names |= group_names_below(children, sdfile, rd)
    return names


def structure_problems(controller, rd):
    """What the frame's event tree and resources lack; empty when nothing."""
    problems = []
    sdfile = controller.GetStructuredFile()
    top = groups(controller.GetRootActions(), sdfile, rd)
    passes = [name for name, _ in top if name in PASSES]
    if passes != PASSES:
        problems.append("the passes as top-level groups are %s, not %s (all top-level groups: %s)" %
                        (passes, PASSES, [name for name, _ in top]))
    for name, children in top:
        if name == "shadow depth":
            missing = [o for o in OBJECTS if o not in group_names_below(children, sdfile, rd)]
            if missing:
                problems.append("no group of %s inside the shadow depth pass" % ", ".join(missing))
    unlabelled = [r.name for r in controller.GetResources()
                  if r.autogeneratedName and any(r.type == getattr(rd.ResourceType, kind) for kind in LABELLED)]
    if unlabelled:
        problems.append("%d resources without a label: %s" % (len(unlabelled), ", ".join(sorted(unlabelled)[:20])))
    return problems


def draws_in_capture(rd, path):
    """How many draws the captured frame replays; fails on a frame with
    draws whose structure does not show."""
    capture = rd.OpenCaptureFile()
    try:
        opened = capture.OpenFile(path, "", None)
        check(opened.OK(), "cannot open " + path + ": " + opened.Message())
        check(capture.LocalReplaySupport() == rd.ReplaySupport.Supported, "the capture does not replay here")
        result, controller = capture.OpenCapture(rd.ReplayOptions(), None)
        check(result.OK(), "cannot replay " + path + ": " + result.Message())
        try:
            actions = controller.GetRootActions()
            check(len(actions) > 0, "the captured frame holds no actions")
            draws = draws_in(actions, rd)
            if draws > 0:
                problems = structure_problems(controller, rd)
                check(not problems, "the captured frame's structure: " + "; ".join(problems))
            return draws
        finally:
            controller.Shutdown()
    finally:
        capture.Shutdown()


def capture_the_scene(rd, target):
    """Captures frames until one holds draws; their number. The loading
    screen's frames are clears only, and how many it shows depends on the
    machine's speed."""
    deadline = time.monotonic() + START_SECONDS
    # The API is registered once as the context is made, and again once it
    # presents: from then on frames are drawn and shown.
    presenting = next_message(
        target, rd, lambda m: m.type == rd.TargetControlMessageType.RegisterAPI and m.apiUse.presenting, deadline,
        "frame shown by the demo")
    check(presenting.apiUse.name == "OpenGL" and presenting.apiUse.supported,
          "RenderDoc cannot capture what the demo presents: %s %s" %
          (presenting.apiUse.name, presenting.apiUse.supportMessage))
    deadline = time.monotonic() + SCENE_SECONDS
    while True:
        # From the next frame boundary to the one after: a frame drawn whole.
        target.TriggerCapture(1)
        captured = next_message(target, rd, lambda m: m.type == rd.TargetControlMessageType.NewCapture, deadline,
                                "captured frame of the scene").newCapture
        check(captured.frameNumber >= 1, "frame %d was captured, before any was shown" % captured.frameNumber)
        check(captured.local and os.path.isfile(captured.path), "no capture file at " + captured.path)
        draws = draws_in_capture(rd, captured.path)
        os.remove(captured.path)
        if draws > 0:
            return draws


def exit_status(pid, seconds):
    """The demo's exit status as the shell sees it, once it has ended."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ended, status = os.waitpid(pid, os.WNOHANG)
        if ended == pid:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.05)
    raise Failed("the demo did not end within %.0f s of SIGTERM" % seconds)


def run(rd, demo, run_dir, folder):
    """The draws of the captured frame."""
    # The demo's own default: a variable left in the caller's environment
    # would change how it starts.
    os.environ.pop("GLIBC_TUNABLES", None)
    ident, pid = launch_injected(rd, demo, run_dir, folder)
    try:
        # Only now, with the launcher forked: replay starts threads of its own.
        rd.InitialiseReplay(rd.GlobalEnvironment(), [])
        try:
            target = rd.CreateTargetControl("", ident, "skaldmark-tests", True)
            check(target is not None, "no target control connection to the demo")
            try:
                draws = capture_the_scene(rd, target)
            finally:
                target.Shutdown()
        finally:
            rd.ShutdownReplay()
        os.kill(pid, signal.SIGTERM)
        status = exit_status(pid, EXIT_SECONDS)
        pid = 0  # reaped
        check(status == 0, "the demo ended with status %d on SIGTERM" % status)
        return draws
    finally:
        if pid:  # still running after a failure
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)


def main():
    if len(sys.argv) != 3:
        print("usage: renderdoc_capture.py DEMO RUN_DIR", file=sys.stderr)
        return 2
    demo, run_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    try:
        import renderdoc as rd
    except ImportError as error:
        print("skipped: the renderdoc Python module is not importable with " + sys.executable + " (" + str(error) +
              "); scripts/install-deps installs python3-renderdoc")
        return SKIPPED
    try:
        with tempfile.TemporaryDirectory(prefix="skaldmark-renderdoc-") as folder:
            draws = run(rd, demo, run_dir, folder)
    except Failed as failure:
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1
    print("passed: a frame of the demo captured through RenderDoc replays with its %d draws, its passes as "
          "groups in order and every program, shader, texture and framebuffer labelled" % draws)
    return 0


if __name__ == "__main__":
    sys.exit(main())
