# Who makes the library and what its bundles are called, for every preset:
# the DLLs' version resource, the bundles' manifests and the release folder
# read them (the version is project(VERSION)).
set(VANTRELL_COMPANY "The vantrell developers" CACHE STRING "CompanyName of the DLL's version resource, Bundle-Vendor")
set(VANTRELL_COPYRIGHT "Copyright (C) 2026 The vantrell developers" CACHE STRING
    "LegalCopyright of the DLL's version resource")
# The symbolic name of the bundle that holds com.vantrell.internal.io: the
# fragments attach to the bundle of this name. An application whose own
# bundle declares the natives builds with its bundle's name here.
set(VANTRELL_HOST_BUNDLE com.vantrell.internal.io CACHE STRING
    "Bundle-SymbolicName of the bundle that declares the natives (the fragments' Fragment-Host)")
# The versions of that bundle the fragments attach to (Fragment-Host's
# bundle-version). The library's own declarations: this release's major and
# minor version, since a native is added only in a minor release and a
# fragment must export every native its host declares. Another bundle: as
# VANTRELL_HOST_BUNDLE_VERSIONS says, any version when it is empty.
set(VANTRELL_HOST_BUNDLE_VERSIONS "" CACHE STRING
    "bundle-version range of the fragments' Fragment-Host when VANTRELL_HOST_BUNDLE is the application's (empty: any)")
if(VANTRELL_HOST_BUNDLE STREQUAL "com.vantrell.internal.io")
    math(EXPR next_minor "${PROJECT_VERSION_MINOR} + 1")
    set(VANTRELL_FRAGMENT_HOST_VERSIONS
        "[${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0,${PROJECT_VERSION_MAJOR}.${next_minor}.0)")
elseif(VANTRELL_HOST_BUNDLE_VERSIONS)
    set(VANTRELL_FRAGMENT_HOST_VERSIONS "${VANTRELL_HOST_BUNDLE_VERSIONS}")
else()
    set(VANTRELL_FRAGMENT_HOST_VERSIONS "0.0.0")
endif()
# The versions of the application's packages (com.vantrell.io,
# com.vantrell.interfaces) that the declarations' bundle imports: an export
# without a version (0.0.0) or at 1.x, not a 2.0 that says the classes'
# shape changed.
set(VANTRELL_APPLICATION_PACKAGE_VERSIONS "[0.0.0,2.0.0)" CACHE STRING
    "version range at which the declarations' bundle imports the application's packages")
