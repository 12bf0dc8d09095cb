# The Java benchmark (src/bench): the natives against the Java platform's own
# ways, in one Windows JVM. One jar with the declarations and the stand-ins
# beside it, since a trimmed runtime image may not load classes from folders.
# scripts/bench.sh runs it; it is no test. The Eclipse runtime's jars are
# copied beside it, where its manifest's class path names them.
vantrell_java_source_set(bench 17 CLASSPATH ${classes_dir}/main ${stand_ins} ${VANTRELL_ECLIPSE_RUNTIME_CLASSPATH}
    DEPENDS ${main_stamp} ${stand_ins}.stamp)
find_program(VANTRELL_JAR jar PATHS ${VANTRELL_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
set(bench_jar ${CMAKE_CURRENT_BINARY_DIR}/vantrell-bench.jar)
set(bench_manifest ${CMAKE_CURRENT_BINARY_DIR}/vantrell-bench.manifest)
set(bench_manifest_classpath "")
foreach(runtime_jar IN LISTS VANTRELL_ECLIPSE_RUNTIME_CLASSPATH)
    get_filename_component(runtime_jar_name ${runtime_jar} NAME)
    string(APPEND bench_manifest_classpath " ${runtime_jar_name}")
endforeach()
file(WRITE ${bench_manifest} "Class-Path:${bench_manifest_classpath}\n")
add_custom_command(OUTPUT ${bench_jar}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${bench_jar}
    COMMAND ${CMAKE_COMMAND} -E copy ${VANTRELL_ECLIPSE_RUNTIME_CLASSPATH} ${CMAKE_CURRENT_BINARY_DIR}
    COMMAND ${VANTRELL_JAR} --create --file ${bench_jar} --main-class com.vantrell.bench.Bench
            --manifest ${bench_manifest}
            -C ${classes_dir}/main . -C ${stand_ins} . -C ${classes_dir}/bench .
    DEPENDS ${bench_stamp} ${main_stamp} ${stand_ins}.stamp ${bench_manifest}
    COMMENT "jar vantrell-bench.jar"
    VERBATIM)
add_custom_target(vantrell_java_bench ALL DEPENDS ${bench_jar})
add_dependencies(vantrell_java_bench vantrell_java_declarations)
# A check that it starts in the Windows JVM and prints its rows (a few seconds).
if(EXISTS ${VANTRELL_WINDOWS_JAVA_X64_EXE})
    add_test(NAME java.BenchSmoke.x64
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/bench-smoke.sh ${VANTRELL_BUILDS_DIR}/win64/wine-run
                ${VANTRELL_WINDOWS_JAVA_X64_EXE} ${bench_jar} ${VANTRELL_BUILDS_DIR}/win64/bin
                ${CMAKE_CURRENT_BINARY_DIR}/bench-smoke-x64)
    set_tests_properties(java.BenchSmoke.x64 PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
endif()
