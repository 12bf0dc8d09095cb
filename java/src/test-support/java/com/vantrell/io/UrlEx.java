package com.vantrell.io;

/**
 * Test stand-in of the application's class that the native library binds at start-up but never
 * constructs. Not the application's own class.
 */
public class UrlEx {
    private final String url;
    private final long value;

    public UrlEx(String url, long value) {
        this.url = url;
        this.value = value;
    }

    public String getUrl() {
        return url;
    }

    public long getValue() {
        return value;
    }
}
