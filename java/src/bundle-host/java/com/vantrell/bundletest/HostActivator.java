package com.vantrell.bundletest;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.io.FileInfo;
import java.io.IOException;
import java.util.Arrays;
import java.util.Hashtable;
import org.osgi.framework.BundleActivator;
import org.osgi.framework.BundleContext;

/**
 * The activator of the test's host bundle, which declares the natives as the application's
 * bundle does: it loads the library as the application does, from its own class loader, so the
 * framework looks the library up in the fragments attached to this bundle, calls a few natives
 * on the folder the framework property {@code vantrell.bundletest.folder} names, and publishes
 * what they answered as the properties of a service of this class's name.
 */
public final class HostActivator implements BundleActivator {
    @Override
    public void start(BundleContext context) throws IOException {
        System.loadLibrary("vantrell");
        BaseFileSystem.nInitStatic();
        String folder = context.getProperty("vantrell.bundletest.folder");
        Hashtable<String, Object> answers = new Hashtable<>();
        FileInfo probe = BaseFileSystem.nGetFileInfo(folder + "\\probe.txt", "probe.txt", 0);
        if (probe != null) {
            answers.put("query.name", probe.getName());
            answers.put("query.size", probe.getSize());
        }
        FileInfo[] entries = BaseFileSystem.nListFileInfos(folder + "\\*", 0, null, 16);
        if (entries != null) {
            String[] names = new String[entries.length];
            for (int i = 0; i < entries.length; i++) {
                names[i] = entries[i].getName();
            }
            Arrays.sort(names);
            answers.put("listing", names);
        }
        context.registerService(HostActivator.class.getName(), this, answers);
    }

    @Override
    public void stop(BundleContext context) {
    }
}
