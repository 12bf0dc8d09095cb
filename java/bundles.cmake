# The bundle that declares the natives (the fragments' host, shipped as the
# Java declarations' jar) and the run of the fragments in an OSGi framework
# in the Windows JVM: Equinox installs the application's classes, a host
# bundle with those declarations and an activator, and a fragment of each
# Windows build.
include(${CMAKE_SOURCE_DIR}/cmake/jar.cmake)
# The OSGi framework (scripts/java-libs.txt; scripts/setup.sh fetches it).
set(VANTRELL_OSGI_FRAMEWORK_JAR ${CMAKE_SOURCE_DIR}/build/java-libs/org.eclipse.osgi-3.25.0.jar)
set(bundles_dir ${CMAKE_CURRENT_BINARY_DIR}/bundles)
# The monitor's package comes from org.eclipse.equinox.common, which exports
# it only as a part of a split package (common=split; mandatory:=common) that
# a plain Import-Package never matches: Require-Bundle takes it from that jar
# in a bare Equinox and in a full Eclipse runtime alike (there
# org.eclipse.core.runtime re-exports the same jar). The application's
# packages come from whichever bundle of the application exports them.
set(application_imports "com.vantrell.interfaces;version=\"${VANTRELL_APPLICATION_PACKAGE_VERSIONS}\",\
com.vantrell.io;version=\"${VANTRELL_APPLICATION_PACKAGE_VERSIONS}\"")
set(host_headers "Bundle-ManifestVersion: 2
Bundle-SymbolicName: ${VANTRELL_HOST_BUNDLE}
Bundle-Version: ${PROJECT_VERSION}
Bundle-Vendor: ${VANTRELL_COMPANY}
Export-Package: com.vantrell.internal.io;version=\"${PROJECT_VERSION}\";uses:=\"com.vantrell.io,com.vantrell.interfaces,org.eclipse.core.runtime\",com.vantrell.internal.io.win32;version=\"${PROJECT_VERSION}\"
Require-Bundle: org.eclipse.equinox.common;bundle-version=\"[3.2.0,4.0.0)\"
Require-Capability: osgi.ee;filter:=\"(&(osgi.ee=JavaSE)(version>=1.8))\"")
set(VANTRELL_DECLARATIONS_JAR ${bundles_dir}/${VANTRELL_HOST_BUNDLE}_${PROJECT_VERSION}.jar)
vantrell_jar(${VANTRELL_DECLARATIONS_JAR}
    MANIFEST "${host_headers}
Bundle-Name: vantrell native declarations
Import-Package: ${application_imports}
"
    TREES ${classes_dir}/main
    DEPENDS ${main_stamp})
add_custom_target(vantrell_declarations_jar ALL DEPENDS ${VANTRELL_DECLARATIONS_JAR})
add_dependencies(vantrell_declarations_jar vantrell_java_declarations)

vantrell_java_source_set(bundle-host 8 CLASSPATH ${classes_dir}/main ${classes_dir}/test-support
    ${VANTRELL_OSGI_FRAMEWORK_JAR} DEPENDS ${main_stamp} ${test-support_stamp})
vantrell_java_source_set(bundle-test 11 CLASSPATH ${VANTRELL_OSGI_FRAMEWORK_JAR} ${VANTRELL_JUNIT_LAUNCHER})
set(test_host_jar ${bundles_dir}/test/host.jar)
vantrell_jar(${test_host_jar}
    MANIFEST "${host_headers}
Bundle-Name: vantrell native declarations with the test's activator
Bundle-Activator: com.vantrell.bundletest.HostActivator
Import-Package: ${application_imports},org.osgi.framework;version=\"[1.8,2)\"
"
    TREES ${classes_dir}/main ${classes_dir}/bundle-host
    DEPENDS ${main_stamp} ${bundle-host_stamp})
set(application_jar ${bundles_dir}/test/application.jar)
vantrell_jar(${application_jar}
    MANIFEST "Bundle-ManifestVersion: 2
Bundle-SymbolicName: com.vantrell.bundletest.application
Bundle-Version: ${PROJECT_VERSION}
Bundle-Name: the test's stand-ins of the application's classes that the library binds
Export-Package: com.vantrell.interfaces,com.vantrell.io
"
    TREES ${classes_dir}/test-support-without-runtime
    DEPENDS ${classes_dir}/test-support-without-runtime.stamp)
add_custom_target(vantrell_bundle_test ALL DEPENDS ${test_host_jar} ${application_jar} ${bundle-test_stamp})
add_dependencies(vantrell_bundle_test vantrell_java_declarations)

# The fragments of the two Windows builds; the run needs both built.
set(fragment_x86_64 ${VANTRELL_BUILDS_DIR}/win64/bundles/${VANTRELL_HOST_BUNDLE}.win32.win32.x86_64_${PROJECT_VERSION}.jar)
set(fragment_x86 ${VANTRELL_BUILDS_DIR}/win32/bundles/${VANTRELL_HOST_BUNDLE}.win32.win32.x86_${PROJECT_VERSION}.jar)
set(bundle_run ${CMAKE_CURRENT_BINARY_DIR}/windows-jvm-bundles-x64)
add_test(NAME java.WindowsJvm.Bundles.x64
    COMMAND ${VANTRELL_RUN_SUITE} ${VANTRELL_WINDOWS_JAVA_X64_EXE} ${VANTRELL_JUNIT_LAUNCHER}
            ${VANTRELL_OSGI_FRAMEWORK_JAR}:${classes_dir}/bundle-test:${classes_dir}/test ${bundle_run}/no-libraries
            ${bundle_run}
            -Dvantrell.bundle.application=${application_jar} -Dvantrell.bundle.host=${test_host_jar}
            -Dvantrell.bundle.runtime=${VANTRELL_JAVA_LIB_org.eclipse.equinox.common}
            -Dvantrell.bundle.fragment.x86_64=${fragment_x86_64} -Dvantrell.bundle.fragment.x86=${fragment_x86}
            -- --select-class com.vantrell.bundletest.FragmentTest)
set_tests_properties(java.WindowsJvm.Bundles.x64 PROPERTIES
    ENVIRONMENT "VANTRELL_SUITE_WINE_RUN=${VANTRELL_BUILDS_DIR}/win64/wine-run"
    FIXTURES_REQUIRED wine TIMEOUT 300)
