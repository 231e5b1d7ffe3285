package org.tarsuvo;

import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowInsetsController;
import android.view.WindowManager;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's, loading the game's libraries and starting SDL_main with the
 * command line a desktop player would type (full screen, GL ES, the save and asset folders),
 * on a screen that stays lit, edge to edge with the system bars hidden.
 */
public class TarsuvoActivity extends SDLActivity {
    private static final String TAG = "tarsuvo";

    @Override
    protected String[] getLibraries() {
        // In load order: each library after the ones it links.
        return new String[] {"SDL2", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    @Override
    protected String[] getArguments() {
        // SDL asks on its own thread, just before SDL_main: unpacking here keeps the UI thread free.
        ArrayList<String> args = new ArrayList<>();
        args.add("--fullscreen");
        args.add("--gles");
        // The app's private files folder, which is also what SDL_GetPrefPath answers on Android.
        args.add("--data-dir");
        args.add(getFilesDir().getAbsolutePath());
        try {
            File assets = AssetUnpacker.unpack(this);
            args.add("--assets");
            args.add(assets.getAbsolutePath());
        } catch (IOException e) {
            // The game then stops on its own "no game data" screen, which says what to do.
            Log.e(TAG, "App: cannot unpack the game's assets: " + e);
        }
        return args.toArray(new String[0]);
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        getWindow().addFlags(WindowManager.LayoutParams.FLAG_KEEP_SCREEN_ON);
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            // Draw beside the notch too: the game keeps its edge buttons clear of it by itself.
            WindowManager.LayoutParams attributes = getWindow().getAttributes();
            attributes.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(attributes);
        }
        hideSystemBars();
    }

    @Override
    public void onWindowFocusChanged(boolean hasFocus) {
        super.onWindowFocusChanged(hasFocus);
        // A dialog, the notification shade or another app brings the bars back; hide them again.
        if (hasFocus) {
            hideSystemBars();
        }
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        // SDL's thread has ended and the game has saved. The engine's state lives in statics made
        // for one run of SDL_main; a finished activity ends the process, so the next start gets a
        // fresh one instead of SDL_main running again over the old.
        if (isFinishing()) {
            System.exit(0);
        }
    }

    // Immersive: the status and navigation bars stay hidden; a swipe from the edge shows them for a while.
    @SuppressWarnings("deprecation")
    private void hideSystemBars() {
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.R) {
            getWindow().setDecorFitsSystemWindows(false);
            WindowInsetsController controller = getWindow().getInsetsController();
            if (controller != null) {
                controller.hide(WindowInsets.Type.systemBars());
                controller.setSystemBarsBehavior(WindowInsetsController.BEHAVIOR_SHOW_TRANSIENT_BARS_BY_SWIPE);
            }
        } else {
            getWindow().getDecorView().setSystemUiVisibility(
                View.SYSTEM_UI_FLAG_IMMERSIVE_STICKY | View.SYSTEM_UI_FLAG_FULLSCREEN
                | View.SYSTEM_UI_FLAG_HIDE_NAVIGATION | View.SYSTEM_UI_FLAG_LAYOUT_STABLE
                | View.SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN | View.SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION);
        }
    }
}
