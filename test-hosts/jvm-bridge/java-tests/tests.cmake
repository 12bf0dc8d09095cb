# The bridge's own Java tests and its benchmark (linux build; scripts/bench.sh
# runs the benchmark), compiled against the
# Java side's classes (java/), run against each Windows build's host.
# (JDK and launcher: cmake/java.cmake)

set(java_classes ${CMAKE_BINARY_DIR}/java/classes)
set(bridge_classes ${CMAKE_CURRENT_BINARY_DIR}/classes)
# The application's stand-ins (java/CMakeLists.txt makes them) beside the
# Eclipse runtime's own jar.
set(stand_ins ${java_classes}/test-support-without-runtime)
string(REPLACE ";" ":" runtime_classpath "${VANTRELL_ECLIPSE_RUNTIME_CLASSPATH}")
file(GLOB_RECURSE bridge_java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/java-tests/src/*.java)
add_custom_command(OUTPUT ${bridge_classes}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bridge_classes}
    COMMAND ${VANTRELL_JAVAC} --release 17 -encoding UTF-8 -Xlint:all -Werror -d ${bridge_classes}
            -cp "${java_classes}/main:${stand_ins}:${runtime_classpath}:${VANTRELL_JUNIT_LAUNCHER}" ${bridge_java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${bridge_classes}.stamp
    DEPENDS ${bridge_java_sources} ${java_classes}/main.stamp ${stand_ins}.stamp
    COMMENT "javac test-hosts/jvm-bridge/java-tests"
    VERBATIM)
add_custom_target(vantrell_bridge_java ALL DEPENDS ${bridge_classes}.stamp)
add_dependencies(vantrell_bridge_java vantrell_java vantrell_jni_bridge)

set(bridge_classpath ${java_classes}/main:${stand_ins}:${bridge_classes}:${runtime_classpath})
set(run_junit ${VANTRELL_RUN_JUNIT} ${bridge_classpath} ${CMAKE_BINARY_DIR}/lib)
foreach(preset_arch win32:x86 win64:x64)
    string(REPLACE ":" ";" pair ${preset_arch})
    list(GET pair 0 preset)
    list(GET pair 1 arch)
    set(build ${VANTRELL_BUILDS_DIR}/${preset})
    set(bridge_env "VANTRELL_BRIDGE_WINE_RUN=${build}/wine-run;VANTRELL_BRIDGE_HOST=${build}/bin/vantrell_jvm_host.exe")
    # Each in a JVM of its own: the crash test ends its JVM's host.
    foreach(test Bridge HostCrash)
        add_test(NAME jvm.${test}.${arch}
            COMMAND ${run_junit} ${CMAKE_CURRENT_BINARY_DIR}/tmp-${test}-${arch}
                -- --select-class=com.vantrell.bridge.${test}Test)
        set_tests_properties(jvm.${test}.${arch} PROPERTIES
            ENVIRONMENT "${bridge_env}" FIXTURES_REQUIRED wine TIMEOUT 300)
    endforeach()
endforeach()
add_test(NAME jvm.StartUpFailure.linux
    COMMAND ${run_junit} ${CMAKE_CURRENT_BINARY_DIR}/tmp-StartUpFailure
            -- --select-class=com.vantrell.bridge.StartUpFailureTest)
set_tests_properties(jvm.StartUpFailure.linux PROPERTIES
    ENVIRONMENT "VANTRELL_BRIDGE_WINE_RUN=${CMAKE_CURRENT_BINARY_DIR}/no-such-wine-run;VANTRELL_BRIDGE_HOST=${CMAKE_CURRENT_BINARY_DIR}/no-such-host.exe"
    TIMEOUT 60)
