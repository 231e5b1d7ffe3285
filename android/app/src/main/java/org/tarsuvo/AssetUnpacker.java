package org.tarsuvo;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Build;

import java.io.BufferedReader;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/**
 * The engine finds its assets by path in a folder, as on the desktop; the APK holds them packed.
 * They are copied out once for each installed build of the app, into no_backup/assets (neither
 * backed up nor cleared as a cache), and the game is started with --assets on that folder.
 * The APK's tarsuvo-assets.txt, written by the build, lists every file, one path a line.
 */
final class AssetUnpacker {
    static final String INDEX = "tarsuvo-assets.txt";
    private static final String STAMP = ".unpacked";

    private AssetUnpacker() {}

    /** The folder with every asset of this build of the app, unpacking it first when needed. */
    static File unpack(Context context) throws IOException {
        File base = context.getNoBackupFilesDir();
        File target = new File(base, "assets");
        String stamp = buildStamp(context);
        if (stamp.equals(readText(new File(target, STAMP)))) {
            return target;
        }
        // Unpacked beside, then moved in whole: a start killed halfway leaves no half folder in use.
        File fresh = new File(base, "assets.unpacking");
        deleteTree(fresh);
        AssetManager manager = context.getAssets();
        byte[] buffer = new byte[1 << 16];
        for (String path : readIndex(manager)) {
            File out = new File(fresh, path);
            File parent = out.getParentFile();
            if (parent != null && !parent.isDirectory() && !parent.mkdirs()) {
                throw new IOException("cannot create " + parent);
            }
            try (InputStream in = manager.open(path); FileOutputStream os = new FileOutputStream(out)) {
                for (int n; (n = in.read(buffer)) > 0; ) {
                    os.write(buffer, 0, n);
                }
                os.getFD().sync();
            }
        }
        // The stamp last: a folder that has it is complete.
        try (FileOutputStream os = new FileOutputStream(new File(fresh, STAMP))) {
            os.write(stamp.getBytes(StandardCharsets.UTF_8));
            os.getFD().sync();
        }
        deleteTree(target);
        if (!fresh.renameTo(target)) {
            throw new IOException("cannot move " + fresh + " to " + target);
        }
        return target;
    }

    // Changes with every install or update, even of a debug build with the same version.
    @SuppressWarnings("deprecation")
    private static String buildStamp(Context context) throws IOException {
        try {
            PackageInfo info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            long code = Build.VERSION.SDK_INT >= Build.VERSION_CODES.P ? info.getLongVersionCode() : info.versionCode;
            return code + " " + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            throw new IOException("the app's own package is not installed: " + e);
        }
    }

    private static List<String> readIndex(AssetManager manager) throws IOException {
        List<String> paths = new ArrayList<>();
        try (BufferedReader reader =
                 new BufferedReader(new InputStreamReader(manager.open(INDEX), StandardCharsets.UTF_8))) {
            for (String line; (line = reader.readLine()) != null; ) {
                if (line.isEmpty()) {
                    continue;
                }
                if (line.startsWith("/") || ("/" + line + "/").contains("/../")) {
                    throw new IOException(INDEX + ": '" + line + "' leaves the asset folder");
                }
                paths.add(line);
            }
        }
        if (paths.isEmpty()) {
            throw new IOException(INDEX + " lists no file");
        }
        return paths;
    }

    private static String readText(File file) {
        if (!file.isFile()) {
            return null;
        }
        try (InputStream in = new FileInputStream(file)) {
            byte[] bytes = new byte[(int) Math.min(file.length(), 256)];
            int n = in.read(bytes);
            return n > 0 ? new String(bytes, 0, n, StandardCharsets.UTF_8) : "";
        } catch (IOException e) {
            return null;
        }
    }

    private static void deleteTree(File file) throws IOException {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                deleteTree(child);
            }
        }
        if (file.exists() && !file.delete()) {
            throw new IOException("cannot delete " + file);
        }
    }
}
