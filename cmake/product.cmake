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
