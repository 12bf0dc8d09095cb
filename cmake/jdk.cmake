# The JDK whose jni.h the DLL is compiled with and whose javac and java build
# and run the Java side: JAVA_HOME (CMake's variable, or else the
# environment's) where it is set, or else Debian's default-java, or else the
# newest /usr/lib/jvm/java-N-openjdk-*, as the release has it (Debian 12:
# Java 17, Debian 13: Java 21). Java 17 or later is needed: the classes are
# compiled with --release 17 (and the declarations with --release 8).
# Sets VANTRELL_JDK_FOUND_HOME and VANTRELL_JDK_FOUND_VERSION.
function(vantrell_jdk_version home out)
    set(version "")
    if(EXISTS ${home}/release)
        file(STRINGS ${home}/release line REGEX "^JAVA_VERSION=")
        string(REGEX REPLACE "^JAVA_VERSION=\"([^\"]*)\".*" "\\1" version "${line}")
    endif()
    set(${out} "${version}" PARENT_SCOPE)
endfunction()

set(vantrell_jdk_candidates "")
if(JAVA_HOME)
    list(APPEND vantrell_jdk_candidates ${JAVA_HOME})
elseif(DEFINED ENV{JAVA_HOME} AND NOT "$ENV{JAVA_HOME}" STREQUAL "")
    list(APPEND vantrell_jdk_candidates $ENV{JAVA_HOME})
else()
    list(APPEND vantrell_jdk_candidates /usr/lib/jvm/default-java)
    file(GLOB vantrell_jdk_debian LIST_DIRECTORIES true /usr/lib/jvm/java-*-openjdk-*)
    list(SORT vantrell_jdk_debian COMPARE NATURAL ORDER DESCENDING)
    list(APPEND vantrell_jdk_candidates ${vantrell_jdk_debian})
endif()
set(VANTRELL_JDK_FOUND_HOME "")
set(vantrell_jdk_seen "")
foreach(home IN LISTS vantrell_jdk_candidates)
    vantrell_jdk_version(${home} version)
    if(EXISTS ${home}/include/jni.h AND version)
        if(version VERSION_GREATER_EQUAL 17)
            get_filename_component(VANTRELL_JDK_FOUND_HOME ${home} REALPATH)
            set(VANTRELL_JDK_FOUND_VERSION ${version})
            break()
        endif()
        list(APPEND vantrell_jdk_seen "${home} (Java ${version})")
    endif()
endforeach()
if(NOT VANTRELL_JDK_FOUND_HOME)
    list(JOIN vantrell_jdk_seen ", " vantrell_jdk_seen)
    message(FATAL_ERROR "no JDK of Java 17 or later with its jni.h (found: ${vantrell_jdk_seen}): "
        "install one (scripts/setup.sh) or set JAVA_HOME")
endif()
