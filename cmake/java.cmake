# The JDK and JUnit of the Java side (linux build): Debian's OpenJDK compiles
# and runs the Java classes and suites, Debian's junit5 package gives the
# console launcher. Nothing is downloaded.
set(VANTRELL_JDK_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK that compiles and runs the Java side")
set(VANTRELL_JUNIT_LAUNCHER /usr/share/java/junit-platform-console-standalone.jar CACHE FILEPATH
    "JUnit 5 console launcher (Debian package junit5)")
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
