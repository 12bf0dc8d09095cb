#!/bin/sh
# Runs one link of the clang builds and leaves out one warning of the linker,
# exactly that one:
#   .../libstdc++.a(stdexcept.o): duplicate section `.rdata$_ZTSSt9exception[...]' has different size
# The type information of the standard exceptions (_ZTI..., and the type
# names _ZTS...) is emitted by both compilers as sections of which the
# linker keeps one copy. The gcc-built libstdc++ marks its copies "same size"
# and pads them to 16 bytes ("St9exception" in 16 bytes, clang's in 13); the
# linker keeps the first, warns that the sizes differ, and the bytes that
# matter are the same. Every other line of the linker passes through, and
# its exit status is the link's.
#   clang-mingw-link.sh LINK-COMMAND...
messages="$(mktemp)"
trap 'rm -f "$messages"' EXIT
status=0
"$@" 2>"$messages" || status=$?
grep -v -E "/libstdc\+\+\.a\([^)]+\): duplicate section \`\.rdata\\\$_ZT[IS][^']*' has different size\$" \
    "$messages" >&2 || true
exit $status
