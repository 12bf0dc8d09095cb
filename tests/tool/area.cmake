# The tool's tests run vantrell.exe as a child process.
add_dependencies(${target} vantrell_tool)
