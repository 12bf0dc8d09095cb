package com.vantrell.io;

/** Test stand-in of the application's account record. Not the application's own class. */
public class Principal {
    private final Object sid;
    private final String name;

    public Principal(Object sid, String name) {
        this.sid = sid;
        this.name = name;
    }

    public Object getSid() {
        return sid;
    }

    public String getName() {
        return name;
    }
}
