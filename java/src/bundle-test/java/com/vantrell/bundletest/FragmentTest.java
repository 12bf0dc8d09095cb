package com.vantrell.bundletest;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.ServiceLoader;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.zip.ZipFile;
import org.eclipse.osgi.container.Module;
import org.eclipse.osgi.report.resolution.ResolutionReport;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.osgi.framework.Bundle;
import org.osgi.framework.BundleContext;
import org.osgi.framework.BundleException;
import org.osgi.framework.Constants;
import org.osgi.framework.FrameworkUtil;
import org.osgi.framework.ServiceReference;
import org.osgi.framework.Version;
import org.osgi.framework.launch.Framework;
import org.osgi.framework.launch.FrameworkFactory;
import org.osgi.framework.namespace.HostNamespace;
import org.osgi.framework.wiring.BundleWire;
import org.osgi.framework.wiring.BundleWiring;
import org.osgi.framework.wiring.FrameworkWiring;
import org.osgi.resource.Requirement;

/**
 * The fragments as an Eclipse-platform application takes them: an OSGi framework (Equinox,
 * launched through the OSGi launch API with a storage folder of each test's own) installs the
 * Eclipse runtime's org.eclipse.equinox.common (the real jar: no bundle here exports a package
 * of the platform), the application's classes that the library binds, the bundle that declares
 * the natives and a fragment; the framework extracts the fragment's DLL for System.loadLibrary in the host
 * bundle. The JVM's library path names an empty folder, so the DLL can come from the fragment
 * only.
 */
class FragmentTest {
    private Framework framework;

    @AfterEach
    void stopFramework() throws Exception {
        if (framework != null) {
            framework.stop();
            framework.waitForStop(30_000);
        }
    }

    @Test
    void theFragmentOfTheJvmsArchitectureGivesTheHostTheDll() throws Exception {
        Path scratch = scratch("fitting");
        Path folder = Files.createDirectories(scratch.resolve("files"));
        Files.write(folder.resolve("probe.txt"), "12345".getBytes(StandardCharsets.US_ASCII));
        Files.write(folder.resolve("other.txt"), new byte[0]);
        BundleContext context = launch(scratch, folder);
        Bundle host = install(context, "vantrell.bundle.host");
        Bundle fragment = install(context, "vantrell.bundle.fragment.x86_64");

        host.start();

        assertEquals(Bundle.ACTIVE, host.getState());
        assertEquals(Bundle.RESOLVED, fragment.getState());
        List<BundleWire> hosted = host.adapt(BundleWiring.class).getProvidedWires(HostNamespace.HOST_NAMESPACE);
        assertEquals(Collections.singletonList(fragment),
                     hosted.stream().map(wire -> wire.getRequirer().getBundle()).collect(Collectors.toList()));
        assertEquals("org.eclipse.equinox.common",
                     FrameworkUtil.getBundle(host.loadClass("org.eclipse.core.runtime.IProgressMonitor"))
                         .getSymbolicName(),
                     "the host does not see the runtime's own monitor");
        ServiceReference<?> answers = context.getServiceReference("com.vantrell.bundletest.HostActivator");
        assertNotNull(answers, "the host's activator published no answers");
        assertEquals("probe.txt", answers.getProperty("query.name"));
        assertEquals(5L, answers.getProperty("query.size"));
        assertArrayEquals(new String[] {"other.txt", "probe.txt"}, (String[]) answers.getProperty("listing"));
        List<Path> extracted = dllsBelow(scratch.resolve("storage"));
        assertEquals(1, extracted.size(), "DLLs in the framework's storage: " + extracted);
        assertArrayEquals(dllOf("vantrell.bundle.fragment.x86_64"), Files.readAllBytes(extracted.get(0)),
                          "the extracted DLL is not the fragment's");
    }

    @Test
    void theFragmentOfTheOtherArchitectureStaysUnresolved() throws Exception {
        Path scratch = scratch("other-architecture");
        BundleContext context = launch(scratch, scratch);
        Bundle host = install(context, "vantrell.bundle.host");
        Bundle fragment = install(context, "vantrell.bundle.fragment.x86");

        assertFalse(framework.adapt(FrameworkWiring.class).resolveBundles(Arrays.asList(host, fragment)));

        assertEquals(Bundle.RESOLVED, host.getState());
        assertEquals(Bundle.INSTALLED, fragment.getState());
        List<String> missing = missingCapabilities(fragment);
        assertTrue(missing.stream().anyMatch(m -> m.startsWith("eclipse.platform ") && m.contains("(osgi.arch=x86)")),
                   "not refused for its platform filter: " + missing);
        BundleException thrown = assertThrows(BundleException.class, host::start);
        assertInstanceOf(UnsatisfiedLinkError.class, thrown.getCause());
        assertEquals(Collections.emptyList(), dllsBelow(scratch.resolve("storage")));
    }

    @Test
    void aFragmentAttachesOnlyToAHostOfItsOwnMajorAndMinorVersion() throws Exception {
        Path scratch = scratch("next-minor-host");
        BundleContext context = launch(scratch, scratch);
        Path nextMinor = withNextMinorVersion(jar("vantrell.bundle.host"), scratch.resolve("host.jar"));
        Bundle host = context.installBundle(nextMinor.toUri().toString());
        Bundle fragment = install(context, "vantrell.bundle.fragment.x86_64");

        assertFalse(framework.adapt(FrameworkWiring.class).resolveBundles(Arrays.asList(host, fragment)));

        assertEquals(Bundle.RESOLVED, host.getState());
        assertEquals(Bundle.INSTALLED, fragment.getState());
        List<String> missing = missingCapabilities(fragment);
        assertTrue(missing.stream().anyMatch(m -> m.startsWith(HostNamespace.HOST_NAMESPACE + " ")),
                   "not refused for its host's version: " + missing);
    }

    /** The requirements of the bundle that nothing installed satisfies, as "namespace filter". */
    private static List<String> missingCapabilities(Bundle bundle) {
        Module module = bundle.adapt(Module.class);
        ResolutionReport report = module.getContainer().resolve(Collections.singleton(module), true);
        return report.getEntries()
            .getOrDefault(module.getCurrentRevision(), Collections.emptyList())
            .stream()
            .filter(entry -> entry.getType() == ResolutionReport.Entry.Type.MISSING_CAPABILITY)
            .map(entry -> (Requirement) entry.getData())
            .map(r -> r.getNamespace() + " " + r.getDirectives().get("filter"))
            .collect(Collectors.toList());
    }

    /** A copy of the bundle whose Bundle-Version is that of its next minor release. */
    private static Path withNextMinorVersion(Path bundle, Path copy) throws IOException {
        try (JarFile original = new JarFile(bundle.toFile())) {
            Manifest manifest = original.getManifest();
            Version version = Version.parseVersion(manifest.getMainAttributes().getValue(Constants.BUNDLE_VERSION));
            manifest.getMainAttributes().putValue(Constants.BUNDLE_VERSION,
                                                  new Version(version.getMajor(), version.getMinor() + 1, 0).toString());
            try (JarOutputStream out = new JarOutputStream(Files.newOutputStream(copy), manifest)) {
                for (JarEntry entry : Collections.list(original.entries())) {
                    if (entry.getName().equals(JarFile.MANIFEST_NAME)) {
                        continue;
                    }
                    out.putNextEntry(new JarEntry(entry.getName()));
                    try (InputStream in = original.getInputStream(entry)) {
                        in.transferTo(out);
                    }
                }
            }
        }
        return copy;
    }

    /** A folder of the test's own below the run's scratch folder, which the run empties first. */
    private static Path scratch(String name) throws IOException {
        return Files.createDirectories(
            Paths.get(System.getProperty("java.io.tmpdir"), "bundles", name).toAbsolutePath());
    }

    private BundleContext launch(Path scratch, Path folder) throws BundleException {
        Map<String, String> configuration = new HashMap<>();
        configuration.put(Constants.FRAMEWORK_STORAGE, scratch.resolve("storage").toString());
        configuration.put(Constants.FRAMEWORK_STORAGE_CLEAN, Constants.FRAMEWORK_STORAGE_CLEAN_ONFIRSTINIT);
        configuration.put("vantrell.bundletest.folder", folder.toString());
        FrameworkFactory factory = ServiceLoader.load(FrameworkFactory.class).iterator().next();
        framework = factory.newFramework(configuration);
        framework.start();
        BundleContext context = framework.getBundleContext();
        install(context, "vantrell.bundle.runtime");
        install(context, "vantrell.bundle.application");
        return context;
    }

    private static Bundle install(BundleContext context, String property) throws BundleException {
        return context.installBundle(jar(property).toUri().toString());
    }

    private static Path jar(String property) {
        String path = System.getProperty(property);
        assertNotNull(path, "-D" + property + " names no jar");
        return Paths.get(path).toAbsolutePath();
    }

    private static byte[] dllOf(String property) throws IOException {
        try (ZipFile fragment = new ZipFile(jar(property).toFile());
             InputStream dll = fragment.getInputStream(fragment.getEntry("vantrell.dll"))) {
            return dll.readAllBytes();
        }
    }

    private static List<Path> dllsBelow(Path folder) throws IOException {
        if (!Files.exists(folder)) {
            return Collections.emptyList();
        }
        try (Stream<Path> files = Files.walk(folder)) {
            return files.filter(path -> path.getFileName().toString().equalsIgnoreCase("vantrell.dll"))
                .collect(Collectors.toList());
        }
    }
}
