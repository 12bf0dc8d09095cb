# Jars made reproducibly (cmake/jar.py): the same contents give the same bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# vantrell_jar(<output.jar> MANIFEST <text> [FILES <name=path...>] [TREES <dir...>]
#              [DEPENDS <files...>]): a custom command that writes the jar; <text>
# holds the manifest's headers, one a line.
function(vantrell_jar output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "MANIFEST" "FILES;TREES;DEPENDS")
    get_filename_component(name ${output} NAME)
    # one headers file per jar, also for jars of one name in two folders
    file(RELATIVE_PATH headers_name ${CMAKE_BINARY_DIR} ${output})
    string(REPLACE "/" "-" headers_name "${headers_name}")
    set(headers ${CMAKE_CURRENT_BINARY_DIR}/manifests/${headers_name}.txt)
    file(CONFIGURE OUTPUT ${headers} CONTENT "${arg_MANIFEST}" @ONLY)
    set(command ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/jar.py ${output} --manifest ${headers})
    set(depends ${CMAKE_SOURCE_DIR}/cmake/jar.py ${headers} ${arg_DEPENDS})
    foreach(file IN LISTS arg_FILES)
        list(APPEND command --file ${file})
        string(REGEX REPLACE "^[^=]*=" "" path ${file})
        list(APPEND depends ${path})
    endforeach()
    foreach(tree IN LISTS arg_TREES)
        list(APPEND command --tree ${tree})
    endforeach()
    add_custom_command(OUTPUT ${output} COMMAND ${command} DEPENDS ${depends} COMMENT "jar ${name}" VERBATIM)
endfunction()
