package com.vantrell.io;

/**
 * A class of the application that nInitStatic binds (its constructor must exist) although no
 * native of this release makes one: without it the library does not start.
 */
public record UrlEx(String url, long value) {
}
