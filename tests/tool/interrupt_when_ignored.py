"""Runs a command in a session of its own and sends Ctrl-C (SIGINT to the
session) at the moment its leader starts to ignore Ctrl-C; prints the exit
status, then what the command wrote to stdout and stderr.
    interrupt_when_ignored.py COMMAND [ARGS...]"""
import os
import signal
import subprocess
import sys
import time


def ignores_sigint(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigIgn:"):
                    return int(line.split()[1], 16) & (1 << (signal.SIGINT - 1)) != 0
    except OSError:
        pass
    return False


command = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True,
                           preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
deadline = time.monotonic() + 30
while command.poll() is None and not ignores_sigint(command.pid) and time.monotonic() < deadline:
    pass
try:
    os.killpg(command.pid, signal.SIGINT)
except ProcessLookupError:
    pass
out, err = command.communicate(timeout=120)
print(command.returncode)
sys.stdout.write(out.decode(errors="replace"))
sys.stdout.write(err.decode(errors="replace"))
