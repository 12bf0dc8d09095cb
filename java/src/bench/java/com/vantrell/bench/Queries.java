package com.vantrell.bench;

import com.vantrell.internal.io.BaseFileSystem;
import com.vantrell.io.FileInfo;
import com.vantrell.io.FileInfoEx;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.DosFileAttributeView;
import java.nio.file.attribute.DosFileAttributes;
import java.nio.file.attribute.FileTime;
import java.util.List;

/** One file's record, and its times and attributes set: the natives against the platform's calls. */
final class Queries {
    private static final int WARM_UP_CALLS = 2000;

    private final Sampler sampler;
    private final List<Row> rows;
    private final Floors floors;

    Queries(Sampler sampler, List<Row> rows, Floors floors) {
        this.sampler = sampler;
        this.rows = rows;
        this.floors = floors;
    }

    void query(Path file) throws Exception {
        String path = file.toString();
        String name = file.getFileName().toString();
        Sampler.Work library = () -> {
            FileInfo record = BaseFileSystem.nGetFileInfo(path, name, 0);
            return record.getMode() + record.getSize() + record.getModified();
        };
        Sampler.Work java = () -> {
            DosFileAttributes a = Files.readAttributes(file, DosFileAttributes.class);
            return a.size() + a.lastModifiedTime().toMillis() + (a.isDirectory() ? 1 : 0) + (a.isHidden() ? 2 : 0)
                + (a.isReadOnly() ? 4 : 0) + (a.isSystem() ? 8 : 0) + (a.isArchive() ? 16 : 0);
        };
        Sampler.Figures[] f = sampler.measure(WARM_UP_CALLS, 1, library, java);
        add("single query, flags 0", "Files.readAttributes(DosFileAttributes)", f, "<= 0.95", "");

        Sampler.Work libraryEx = () -> {
            FileInfoEx record = (FileInfoEx) BaseFileSystem.nGetFileInfo(path, name, 0x78);
            return record.getMode() + record.getSize() + record.getModified() + record.getAccessed()
                + record.getCreated() + (record.getOwner() != null && record.getGroup() != null ? 1 : 0);
        };
        Sampler.Work javaEx = () -> {
            DosFileAttributes a = Files.readAttributes(file, DosFileAttributes.class);
            return a.size() + a.lastModifiedTime().toMillis() + a.lastAccessTime().toMillis()
                + a.creationTime().toMillis() + (a.isHidden() ? 2 : 0) + Files.getOwner(file).getName().length();
        };
        f = sampler.measure(WARM_UP_CALLS / 10, 1, libraryEx, javaEx);
        add("single query, flags 0x78", "Files.readAttributes(DosFileAttributes) + Files.getOwner", f, "",
            "getOwner also looks the account name up; the platform has no group");
    }

    void update(Path file) throws Exception {
        String path = file.toString();
        long[] time = {1600000000000L};
        Sampler.Work library = () -> {
            BaseFileSystem.nSetFileInfo(path, BaseFileSystem.CHANGE_MODIFIED_TIME, time[0] += 1000, 0, 0, 0);
            return 1;
        };
        Sampler.Work java = () -> {
            Files.setLastModifiedTime(file, FileTime.fromMillis(time[0] += 1000));
            return 1;
        };
        Sampler.Figures[] f = sampler.measure(WARM_UP_CALLS, 1, library, java);
        add("setting the modification time", "Files.setLastModifiedTime", f, "", "");

        DosFileAttributeView view = Files.getFileAttributeView(file, DosFileAttributeView.class);
        int writable = BaseFileSystem.MODE_READ_EXECUTE_ALL | BaseFileSystem.MODE_WRITE_ALL;
        boolean[] hidden = {false};
        Sampler.Work libraryAttributes = () -> {
            hidden[0] = !hidden[0];
            BaseFileSystem.nSetFileInfo(path, BaseFileSystem.CHANGE_ATTRIBUTES, 0, 0, 0,
                                        writable | (hidden[0] ? BaseFileSystem.MODE_HIDDEN : 0));
            return 1;
        };
        Sampler.Work javaAttributes = () -> {
            hidden[0] = !hidden[0];
            view.setHidden(hidden[0]);
            return 1;
        };
        f = sampler.measure(WARM_UP_CALLS, 1, libraryAttributes, javaAttributes);
        add("setting the hidden attribute (on and off in turn)", "DosFileAttributeView.setHidden", f, "", "");
    }

    private void add(String what, String way, Sampler.Figures[] f, String target, String notes) {
        rows.add(new Row(what, way, "us", f[0].seconds * 1e6, f[1].seconds * 1e6, target,
                         what.equals("single query, flags 0") ? floors.get("query-0") : -1, f[0].allocatedBytes,
                         f[1].allocatedBytes, notes));
    }
}
