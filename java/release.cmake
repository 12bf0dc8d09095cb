# What the release adds to the bundles for the tools Java and Eclipse projects
# use (linux build, after bundles.cmake): the host bundle's -sources.jar and
# -javadoc.jar (the JDK's javadoc), the application's classes to start from
# and the contract, the feature that groups the host and both fragments, a p2
# repository of the three bundles, the host's source bundle and the feature
# (Eclipse's p2 publisher, scripts/p2.sh), and a Maven repository of the three
# bundles (cmake/maven_repository.py). The repositories need both Windows
# builds' fragments, so they are no part of ALL: scripts/dist.sh builds
# vantrell_repositories, and so does the tests' fixture.
find_program(VANTRELL_JAVADOC javadoc PATHS ${VANTRELL_JDK_HOME}/bin NO_DEFAULT_PATH REQUIRED)
set(VANTRELL_MAVEN_GROUP com.vantrell CACHE STRING "groupId of the bundles in the release's Maven repository")
set(release_dir ${CMAKE_CURRENT_BINARY_DIR}/release)
set(host_base ${VANTRELL_HOST_BUNDLE}_${PROJECT_VERSION})

set(VANTRELL_HOST_SOURCES_JAR ${release_dir}/${host_base}-sources.jar)
vantrell_jar(${VANTRELL_HOST_SOURCES_JAR}
    MANIFEST "Bundle-ManifestVersion: 2
Bundle-SymbolicName: ${VANTRELL_HOST_BUNDLE}.source
Bundle-Version: ${PROJECT_VERSION}
Bundle-Name: vantrell native declarations, sources
Bundle-Vendor: ${VANTRELL_COMPANY}
Eclipse-SourceBundle: ${VANTRELL_HOST_BUNDLE};version=\"${PROJECT_VERSION}\"
"
    TREES ${CMAKE_CURRENT_SOURCE_DIR}/src/main/java
    DEPENDS ${main_stamp})

# javadoc writes no date (-notimestamp); the jar sorts its entries and fixes
# their times. The application's classes come from the stand-ins only so
# that the declarations' signatures resolve.
set(javadoc_dir ${release_dir}/javadoc)
file(GLOB_RECURSE main_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/main/java/*.java)
add_custom_command(OUTPUT ${javadoc_dir}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${javadoc_dir}
    COMMAND ${VANTRELL_JAVADOC} -notimestamp -quiet -Xdoclint:all -Werror --release 8 -encoding UTF-8
            -docencoding UTF-8 -charset UTF-8 -doctitle "vantrell ${PROJECT_VERSION}: the natives' declarations"
            -windowtitle "vantrell ${PROJECT_VERSION}" -d ${javadoc_dir} -classpath ${classes_dir}/test-support
            ${main_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${javadoc_dir}.stamp
    DEPENDS ${main_sources} ${test-support_stamp}
    COMMENT "javadoc src/main"
    VERBATIM)
set(VANTRELL_HOST_JAVADOC_JAR ${release_dir}/${host_base}-javadoc.jar)
vantrell_jar(${VANTRELL_HOST_JAVADOC_JAR}
    MANIFEST "Implementation-Title: vantrell native declarations, API documentation
Implementation-Version: ${PROJECT_VERSION}
"
    TREES ${javadoc_dir}
    DEPENDS ${javadoc_dir}.stamp)
add_custom_target(vantrell_host_documentation ALL DEPENDS ${VANTRELL_HOST_SOURCES_JAR} ${VANTRELL_HOST_JAVADOC_JAR})
add_dependencies(vantrell_host_documentation vantrell_java_declarations)

# The feature: the host everywhere, each fragment only where its platform
# filter holds (the same filter as the fragment's Eclipse-PlatformFilter).
set(feature_plugins "  <plugin id=\"${VANTRELL_HOST_BUNDLE}\" version=\"${PROJECT_VERSION}\" unpack=\"false\"/>\n")
set(fragments "")
foreach(pair win32:x86 win64:x86_64)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 preset)
    list(GET pair 1 arch)
    set(fragment_id ${VANTRELL_HOST_BUNDLE}.win32.win32.${arch})
    set(fragment_jar_${arch} ${VANTRELL_BUILDS_DIR}/${preset}/bundles/${fragment_id}_${PROJECT_VERSION}.jar)
    list(APPEND fragments ${fragment_jar_${arch}})
    string(APPEND feature_plugins "  <plugin id=\"${fragment_id}\" version=\"${PROJECT_VERSION}\" os=\"win32\" ws=\"win32\""
        " arch=\"${arch}\" fragment=\"true\" unpack=\"false\"/>\n")
endforeach()
set(feature_xml ${release_dir}/feature/feature.xml)
file(CONFIGURE OUTPUT ${feature_xml} CONTENT "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<feature id=\"${VANTRELL_HOST_BUNDLE}\" label=\"vantrell natives\" version=\"${PROJECT_VERSION}\"
    provider-name=\"${VANTRELL_COMPANY}\">
  <description>The declarations of vantrell.dll's natives and the fragment of each Windows architecture that carries the DLL.</description>
${feature_plugins}</feature>
" @ONLY)
set(VANTRELL_FEATURE_JAR ${release_dir}/${host_base}-feature.jar)
vantrell_jar(${VANTRELL_FEATURE_JAR} MANIFEST "" FILES feature.xml=${feature_xml})

# The fragments carry no Java: their sources jar holds the library's C++
# sources (what vantrell.dll.debug's lines name), their javadoc jar a note
# that points to the host's.
set(fragment_javadoc_note ${release_dir}/fragment-javadoc/README.txt)
file(CONFIGURE OUTPUT ${fragment_javadoc_note} CONTENT "A fragment of ${VANTRELL_HOST_BUNDLE} carries only vantrell.dll.
The natives it implements are documented in ${VANTRELL_HOST_BUNDLE}-${PROJECT_VERSION}-javadoc.jar.
" @ONLY)
file(GLOB_RECURSE library_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/library/*)
set(fragment_sources_jar ${release_dir}/fragment-sources.jar)
vantrell_jar(${fragment_sources_jar} MANIFEST "Implementation-Title: vantrell.dll, sources
Implementation-Version: ${PROJECT_VERSION}
" TREES ${CMAKE_SOURCE_DIR}/library DEPENDS ${library_sources})
set(fragment_javadoc_jar ${release_dir}/fragment-javadoc.jar)
vantrell_jar(${fragment_javadoc_jar} MANIFEST "" FILES README.txt=${fragment_javadoc_note})

# The repositories, new from their inputs each time.
set(p2_stage ${release_dir}/p2-source)
set(VANTRELL_P2_REPOSITORY ${release_dir}/p2)
set(VANTRELL_MAVEN_REPOSITORY ${release_dir}/maven)
set(maven_artifacts --artifact ${VANTRELL_HOST_BUNDLE} "vantrell native declarations" ${VANTRELL_DECLARATIONS_JAR}
    ${VANTRELL_HOST_SOURCES_JAR} ${VANTRELL_HOST_JAVADOC_JAR})
foreach(arch x86 x86_64)
    list(APPEND maven_artifacts --artifact ${VANTRELL_HOST_BUNDLE}.win32.win32.${arch}
        "vantrell natives for Windows ${arch}" ${fragment_jar_${arch}} ${fragment_sources_jar} ${fragment_javadoc_jar}
        --depends ${VANTRELL_HOST_BUNDLE})
endforeach()
add_custom_command(OUTPUT ${release_dir}/repositories.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${p2_stage} ${VANTRELL_P2_REPOSITORY} ${VANTRELL_MAVEN_REPOSITORY}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${p2_stage}/plugins ${p2_stage}/features
    COMMAND ${CMAKE_COMMAND} -E copy ${VANTRELL_DECLARATIONS_JAR} ${fragments} ${p2_stage}/plugins
    COMMAND ${CMAKE_COMMAND} -E copy ${VANTRELL_HOST_SOURCES_JAR}
            ${p2_stage}/plugins/${VANTRELL_HOST_BUNDLE}.source_${PROJECT_VERSION}.jar
    COMMAND ${CMAKE_COMMAND} -E copy ${VANTRELL_FEATURE_JAR} ${p2_stage}/features/${host_base}.jar
    COMMAND ${CMAKE_COMMAND} -E env VANTRELL_P2_JAVA=${VANTRELL_JAVA}
            ${CMAKE_SOURCE_DIR}/scripts/p2.sh publish ${p2_stage} ${VANTRELL_P2_REPOSITORY}
            "vantrell ${PROJECT_VERSION}"
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/maven_repository.py ${VANTRELL_MAVEN_REPOSITORY}
            ${VANTRELL_MAVEN_GROUP} ${PROJECT_VERSION} ${maven_artifacts}
    COMMAND ${CMAKE_COMMAND} -E touch ${release_dir}/repositories.stamp
    DEPENDS ${VANTRELL_DECLARATIONS_JAR} ${fragments} ${VANTRELL_FEATURE_JAR} ${VANTRELL_HOST_SOURCES_JAR}
            ${VANTRELL_HOST_JAVADOC_JAR} ${fragment_sources_jar} ${fragment_javadoc_jar}
            ${CMAKE_SOURCE_DIR}/scripts/p2.sh ${CMAKE_SOURCE_DIR}/cmake/maven_repository.py
    COMMENT "p2 and Maven repositories of the bundles"
    VERBATIM)
add_custom_target(vantrell_repositories DEPENDS ${release_dir}/repositories.stamp)
add_dependencies(vantrell_repositories vantrell_declarations_jar vantrell_host_documentation)


# The application's contract from java_side.table (cmake/contract.cmake): the
# document, checked against docs/contract.md, and the sources of the
# application's classes to start from, shipped as a jar. The sources must
# compile with their Javadoc clean, and the check that compiles only against
# classes with every bound constructor and method compiles against them.
include(${CMAKE_SOURCE_DIR}/cmake/contract.cmake)
set(application_sources ${release_dir}/application-sources)
vantrell_generate_contract(${CMAKE_SOURCE_DIR}/library/java_side.table ${release_dir}/contract.md
    ${application_sources})
file(GLOB_RECURSE application_source_files CONFIGURE_DEPENDS ${application_sources}/*.java)
set(application_classes ${release_dir}/application-classes)
add_custom_command(OUTPUT ${application_classes}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${application_classes}
    COMMAND ${VANTRELL_JAVAC} --release 8 -encoding UTF-8 ${VANTRELL_JAVA_8_LINT} -Xdoclint:all -Werror -d ${application_classes}
            ${application_source_files}
    COMMAND ${VANTRELL_JAVAC} --release 8 -encoding UTF-8 ${VANTRELL_JAVA_8_LINT} -Werror -d ${application_classes}-check
            -cp ${application_classes}:${classes_dir}/test-support ${java_side_check}/JavaSideCheck.java
    COMMAND ${CMAKE_COMMAND} -E touch ${application_classes}.stamp
    DEPENDS ${application_source_files} ${java_side_check}/JavaSideCheck.java
    COMMENT "javac the application's classes to start from (java_side.table)"
    VERBATIM)
set(VANTRELL_APPLICATION_SOURCES_JAR ${release_dir}/${host_base}-application-sources.jar)
vantrell_jar(${VANTRELL_APPLICATION_SOURCES_JAR}
    MANIFEST "Implementation-Title: the application's classes that vantrell.dll binds, to start from
Implementation-Version: ${PROJECT_VERSION}
"
    TREES ${application_sources}
    DEPENDS ${application_source_files} ${application_classes}.stamp)
add_custom_target(vantrell_application_sources ALL DEPENDS ${VANTRELL_APPLICATION_SOURCES_JAR})
add_test(NAME docs.Contract.linux
    COMMAND sh -c "cmp \"$0\" \"$1\" || { echo \"$1 is not java_side.table's contract; to update it: cp $0 $1\"; exit 1; }"
            ${release_dir}/contract.md ${CMAKE_SOURCE_DIR}/docs/contract.md)

# The documentation's table of what each native returns and raises is made
# from the declarations' Javadoc (cmake/natives_errors.py): the test fails
# when the two part.
add_test(NAME docs.NativesErrors.linux
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/natives_errors.py --check docs/natives.md
            library/natives.table java/src/main/java/com/vantrell/internal/io/BaseFileSystem.java
            java/src/main/java/com/vantrell/internal/io/win32/FileSystem.java
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The suite with the application's classes to start from in place of the
# test stand-ins, through the JVM bridge over the 64-bit build: the library
# binds them and makes its records with them.
add_test(NAME java.ApplicationSources.x64
    COMMAND ${VANTRELL_RUN_JUNIT} ${classes_dir}/main:${application_classes}:${classes_dir}/test:${runtime_classpath}
            ${CMAKE_BINARY_DIR}/lib ${CMAKE_CURRENT_BINARY_DIR}/application-sources-x64
            -- --scan-class-path ${classes_dir}/test)
set_tests_properties(java.ApplicationSources.x64 PROPERTIES
    ENVIRONMENT "VANTRELL_BRIDGE_WINE_RUN=${VANTRELL_BUILDS_DIR}/win64/wine-run;VANTRELL_BRIDGE_HOST=${VANTRELL_BUILDS_DIR}/win64/bin/vantrell_jvm_host.exe;VANTRELL_BRIDGE_STAND_INS=copy-engine"
    FIXTURES_REQUIRED wine TIMEOUT 300)

# The repositories consumed by their own clients (java/consume-repositories.sh):
# the p2 director installs the feature for each Windows architecture beside a
# repository of the platform's bundles (the Eclipse runtime's of
# scripts/p2-tools.txt, org.eclipse.equinox.common and org.eclipse.core.runtime
# among them) and an application's bundle of the classes to start from; mvn
# resolves every artifact offline from the Maven repository.
set(starter_bundle ${release_dir}/application-bundle.jar)
vantrell_jar(${starter_bundle}
    MANIFEST "Bundle-ManifestVersion: 2
Bundle-SymbolicName: com.vantrell.example.application
Bundle-Version: ${PROJECT_VERSION}
Bundle-Name: an application's classes that the library binds, as the release's sources begin them
Export-Package: com.vantrell.interfaces;version=\"${PROJECT_VERSION}\",com.vantrell.io;version=\"${PROJECT_VERSION}\"
Require-Capability: osgi.ee;filter:=\"(&(osgi.ee=JavaSE)(version>=1.8))\"
"
    TREES ${application_classes}
    DEPENDS ${application_classes}.stamp)
add_custom_target(vantrell_application_bundle ALL DEPENDS ${starter_bundle})
# The classes come from the sources' target: a second copy of their rule here
# would run beside it and remove the folder that the other javac writes.
add_dependencies(vantrell_application_bundle vantrell_application_sources)
file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/p2-tools.txt p2_tools REGEX "^[^#].*\\.jar ")
set(platform_bundles "")
foreach(row IN LISTS p2_tools)
    string(REGEX REPLACE " .*" "" jar "${row}")
    if(NOT jar MATCHES "^org\\.eclipse\\.equinox\\.launcher-")
        list(APPEND platform_bundles ${CMAKE_SOURCE_DIR}/build/p2-tools/${jar})
    endif()
endforeach()
add_test(NAME release.Repositories.Build.linux
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target vantrell_repositories)
set_tests_properties(release.Repositories.Build.linux PROPERTIES FIXTURES_SETUP repositories)
set(consume ${CMAKE_CURRENT_SOURCE_DIR}/consume-repositories.sh)
add_test(NAME release.P2Director.linux
    COMMAND ${consume} p2 ${VANTRELL_P2_REPOSITORY} ${VANTRELL_HOST_BUNDLE} ${PROJECT_VERSION}
            ${CMAKE_CURRENT_BINARY_DIR}/p2-director ${starter_bundle} ${platform_bundles})
add_test(NAME release.MavenResolve.linux
    COMMAND ${consume} maven ${VANTRELL_MAVEN_REPOSITORY} ${VANTRELL_MAVEN_GROUP} ${VANTRELL_HOST_BUNDLE}
            ${PROJECT_VERSION} ${CMAKE_CURRENT_BINARY_DIR}/maven-resolve ${CMAKE_SOURCE_DIR}/build/maven-repo)
set_tests_properties(release.P2Director.linux release.MavenResolve.linux PROPERTIES
    FIXTURES_REQUIRED repositories TIMEOUT 120)
set_tests_properties(release.P2Director.linux PROPERTIES ENVIRONMENT VANTRELL_P2_JAVA=${VANTRELL_JAVA})
