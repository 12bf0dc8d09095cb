# Sourced by run.sh, build.sh and test.sh: $jobs, how many compile jobs run
# at once, VANTRELL_JOBS or one per processor.
jobs="${VANTRELL_JOBS:-$(nproc)}"
case "$jobs" in
    "" | *[!0-9]* | 0*)
        echo "$(basename "$0"): VANTRELL_JOBS is a number of jobs from 1 up, not '$jobs'" >&2
        exit 2
        ;;
esac
