package com.vantrell.io;

/** An account as nGetUser and nGetGroup answer: its security identifier and its name. */
public record Principal(Object sid, String name) {
}
