package com.vantrell.sample;

import com.vantrell.internal.io.BaseFileSystem;
import java.util.ArrayList;
import java.util.List;
import org.osgi.framework.Bundle;
import org.osgi.framework.BundleActivator;
import org.osgi.framework.BundleContext;
import org.osgi.framework.BundleException;
import org.osgi.framework.Constants;
import org.osgi.framework.FrameworkUtil;
import org.osgi.framework.namespace.HostNamespace;
import org.osgi.framework.wiring.BundleWire;
import org.osgi.framework.wiring.BundleWiring;

/**
 * The sample as the application bundle of an Equinox launch (examples/run-product.sh): its start
 * opens the window on a thread of its own, which becomes SWT's user-interface thread, over the
 * folder the framework property {@code vantrell.sample.folder} names (with
 * {@code vantrell.sample.screenshot}, it shows its work once and saves the window); closing the
 * window stops the framework. First it says which bundles did not resolve, which bundle declares
 * the natives and which fragment gives it the DLL: the lines to read when the library does not
 * load.
 */
public final class SampleBundle implements BundleActivator {
    @Override
    public void start(BundleContext context) {
        report(context);
        String folder = context.getProperty("vantrell.sample.folder");
        String screenshot = context.getProperty("vantrell.sample.screenshot");
        Thread window = new Thread(() -> {
            try {
                SampleWindow.run(folder, screenshot);
            } finally {
                stopFramework(context);
            }
        }, "sample window");
        window.start();
    }

    @Override
    public void stop(BundleContext context) {
    }

    private static void report(BundleContext context) {
        List<String> unresolved = new ArrayList<>();
        for (Bundle bundle : context.getBundles()) {
            if (bundle.getState() == Bundle.INSTALLED) {
                unresolved.add(bundle.getSymbolicName());
            }
        }
        System.out.println("sample: bundles not resolved: " + (unresolved.isEmpty() ? "none" : unresolved));
        Bundle host = FrameworkUtil.getBundle(BaseFileSystem.class);
        List<String> fragments = new ArrayList<>();
        for (BundleWire wire : host.adapt(BundleWiring.class).getProvidedWires(HostNamespace.HOST_NAMESPACE)) {
            Bundle fragment = wire.getRequirer().getBundle();
            fragments.add(fragment.getSymbolicName() + " " + fragment.getVersion());
        }
        System.out.println("sample: natives declared by " + host.getSymbolicName() + " " + host.getVersion()
                           + ", with the fragments " + fragments);
    }

    private static void stopFramework(BundleContext context) {
        try {
            context.getBundle(Constants.SYSTEM_BUNDLE_LOCATION).stop();
        } catch (BundleException | IllegalStateException e) {  // already stopping
            System.err.println("sample: " + e);
        }
    }
}
