package org.eclipse.core.runtime;

/**
 * Test stand-in with the one method of the Eclipse runtime's progress monitor that the native
 * library calls. NOT the Eclipse platform's interface; the application uses the platform's own.
 */
public interface IProgressMonitor {
    boolean isCanceled();
}
