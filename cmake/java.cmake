# The JDK and JUnit of the Java side (linux build): Debian's OpenJDK (the one
# cmake/jdk.cmake chose) compiles and runs the Java classes and suites,
# Debian's junit5 package gives the console launcher. Nothing is downloaded.
set(VANTRELL_JDK_HOME ${VANTRELL_JDK_FOUND_HOME} CACHE PATH "JDK that compiles and runs the Java side")
message(STATUS "JDK: ${VANTRELL_JDK_HOME} (Java ${VANTRELL_JDK_FOUND_VERSION})")
set(VANTRELL_JUNIT_LAUNCHER /usr/share/java/junit-platform-console-standalone.jar CACHE FILEPATH
    "JUnit 5 console launcher (Debian package junit5)")
# javac of Java 21 and later warns that --release 8 is obsolete, which
# -Werror makes fatal: for Java 8's class files that one warning is left out.
set(VANTRELL_JAVA_8_LINT -Xlint:all,-options)
find_program(VANTRELL_JAVAC javac PATHS ${VANTRELL_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
find_program(VANTRELL_JAVA java PATHS ${VANTRELL_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
find_path(VANTRELL_LINUX_JNI_DIR jni.h PATHS ${VANTRELL_JDK_HOME}/include NO_DEFAULT_PATH)
if(NOT VANTRELL_LINUX_JNI_DIR)
    message(FATAL_ERROR "jni.h not found under ${VANTRELL_JDK_HOME}/include: install a JDK (scripts/setup.sh)")
endif()
if(NOT EXISTS ${VANTRELL_JUNIT_LAUNCHER})
    message(FATAL_ERROR "${VANTRELL_JUNIT_LAUNCHER} not found: install junit5 (scripts/setup.sh)")
endif()
# runs JUnit on a JVM with -Xcheck:jni; fails on any JNI check warning
# runs the suite; with VANTRELL_SUITE_WINE_RUN set, in a Windows JVM
set(VANTRELL_RUN_SUITE ${CMAKE_SOURCE_DIR}/java/run-suite.sh)
set(VANTRELL_RUN_JUNIT ${VANTRELL_RUN_SUITE} ${VANTRELL_JAVA} ${VANTRELL_JUNIT_LAUNCHER})
# The Windows x64 Java runtime that scripts/setup.sh installs (Temurin 17.0.9
# for win_amd64) and that runs the suite under the 64-bit build's Wine: its
# java.exe is ${VANTRELL_WINDOWS_JAVA_X64}/bin/java.exe.
set(VANTRELL_WINDOWS_JAVA_X64 ${CMAKE_SOURCE_DIR}/build/windows-java/x64 CACHE PATH
    "Windows x64 Java runtime (scripts/setup.sh installs it)")
set(VANTRELL_WINDOWS_JAVA_X64_EXE ${VANTRELL_WINDOWS_JAVA_X64}/bin/java.exe)
# The platform's Java libraries that scripts/setup.sh fetches into
# build/java-libs (one row each in scripts/java-libs.txt): each row's file as
# VANTRELL_JAVA_LIB_<artifact>, or VANTRELL_JAVA_LIB_<artifact>_<classifier>
# (VANTRELL_JAVA_LIB_org.eclipse.equinox.common, ..._sources).
set(VANTRELL_JAVA_LIBS_DIR ${CMAKE_SOURCE_DIR}/build/java-libs CACHE PATH
    "The platform's Java libraries (scripts/setup.sh fetches them)")
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/java-libs.txt java_lib_rows REGEX "^[^#]")
foreach(row IN LISTS java_lib_rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(GET fields 0 java_lib_file)
    list(GET fields 1 java_lib_coordinates)
    string(REPLACE ":" ";" java_lib_coordinates "${java_lib_coordinates}")
    list(GET java_lib_coordinates 1 java_lib_name)
    list(LENGTH java_lib_coordinates java_lib_parts)
    if(java_lib_parts GREATER 4)
        list(GET java_lib_coordinates 4 java_lib_classifier)
        string(APPEND java_lib_name _${java_lib_classifier})
    endif()
    set(VANTRELL_JAVA_LIB_${java_lib_name} ${VANTRELL_JAVA_LIBS_DIR}/${java_lib_file})
    if(NOT EXISTS ${VANTRELL_JAVA_LIB_${java_lib_name}})
        message(WARNING "${VANTRELL_JAVA_LIB_${java_lib_name}} is missing (scripts/setup.sh fetches it)")
    endif()
endforeach()
# The Eclipse runtime's progress monitors (IProgressMonitor, NullProgressMonitor,
# SubMonitor) and the OSGi framework that its tracing names.
set(VANTRELL_ECLIPSE_RUNTIME_CLASSPATH
    ${VANTRELL_JAVA_LIB_org.eclipse.equinox.common} ${VANTRELL_JAVA_LIB_org.eclipse.osgi})
set(VANTRELL_SWT_JAR ${VANTRELL_JAVA_LIB_org.eclipse.swt.win32.win32.x86_64})
