// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's spine: start-up in a fixed order, the title fade-in, the main loop and shutdown.
#include "app/program.h"

#include "app/menu.h"
#include "app/sheet_sides.h"
#include "audio/music.h"
#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/board.h"
#include "rules/services.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "scores/statistics.h"
#include "screen/game_in_progress.h"
#include "screen/game_loop.h"
#include "screen/shatter.h"
#include "ui/assets.h"
#include "ui/background.h"
#include "ui/confirm_box.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/settings.h"
#include "ui/text_panels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double TitleSpeed = 0.2;       // the title fade lasts 5 s without input
constexpr double TitleSkipEase = 200;    // a key moves the speed 1/200 of the way to 1 every frame
constexpr int TitleBlue = 100;

// The audio device takes longer to open than everything else at start-up (its mixer's memory is cleared page
// by page), so the music and the effects are opened and loaded on a worker thread while the title fades in.
// Nothing else touches the effects or the music until FinishAudioLoading has joined it.
std::thread AudioLoader;
std::atomic<bool> AudioLoaded{false};

// Set once the table is in memory and until shutdown has written it and the settings: an exit that bypasses
// shutdown (the display connection dropping) still saves them, and keeps a game in progress. The exit
// hook is registered once per process; it also waits for the audio loader, whose thread must not outlive the
// program's globals, and then frees what the platform made for the run, whatever way the program ends.
bool ScoresUnsaved = false;
bool ExitHookRegistered = false;

void AtExit() {
    if (AudioLoader.joinable()) AudioLoader.join();
    if (ScoresUnsaved) {
        ScoresUnsaved = false;
        KeepGameAtExit();
        SaveHighScores();
        KeepSettings();
    }
    RtShutDown();
}

void PlayRuleSound(RuleSound sound) {
    switch (sound) {
    case RuleSound::Slide: SfxPlay(Sounds.slide); break;
    case RuleSound::Move3: SfxPlay(Sounds.move3); break;
    case RuleSound::Move4: SfxPlay(Sounds.move4); break;
    case RuleSound::Move5: SfxPlay(Sounds.move5); break;
    case RuleSound::Move6: SfxPlay(Sounds.move6); break;
    case RuleSound::Harp: SfxPlay(Sounds.harp); break;
    case RuleSound::Merge: SfxPlayMulti(Sounds.clink3); break;
    }
}

D2BitmapId LoadKeepingSize(const char* file, double& width, double& height) {
    D2BitmapId bitmap = D2Bitmap(file);
    D2BitmapSize(bitmap, false, width, height);
    return bitmap;
}

// A PNG file's size from its header (the IHDR chunk that follows the signature); false when it has none.
bool PictureFileSize(const char* file, double& width, double& height) {
    constexpr std::size_t HeaderBytes = 24, WidthAt = 16;
    std::vector<std::uint8_t> bytes;
    if (RtReadFile(file, HeaderBytes, bytes) != RtFileRead::Read || bytes.size() < HeaderBytes ||
        std::string(bytes.begin() + 12, bytes.begin() + WidthAt) != "IHDR")
        return false;
    const auto bigEndian = [&bytes](std::size_t at) {
        return double((std::uint32_t(bytes[at]) << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    width = bigEndian(WidthAt);
    height = bigEndian(WidthAt + 4);
    return width > 0 && height > 0;
}

// The backdrop is drawn at its file's size, which its copies' growth is laid out in, but loaded only as tall
// as the kept sky of the largest display samples it (800 x 450 pixels for a 1600 x 900 display, a quarter of
// the file's).
void LoadBackdrop() {
    const bool sized = PictureFileSize("orion.png", BackdropWidth, BackdropHeight);
    std::vector<RtDisplaySize> displays = RtDisplayPixelSizes();
    if (displays.empty()) displays.push_back(UnknownDisplay);
    int height = 0;
    for (const RtDisplaySize& display : displays)
        height = std::max(height, BackdropHeightFor(display.width, display.height, BackdropWidth, BackdropHeight));
    Bitmaps.backdrop = D2Bitmap("orion.png", sized ? height : 0);
    if (!sized) D2BitmapSize(Bitmaps.backdrop, false, BackdropWidth, BackdropHeight);
}

// The token and icon sheets are loaded at the tile sides the displays need (their files are larger).
void LoadBitmaps() {
    const SheetSides sides = SheetSidesForDisplays(RtDisplayPixelSizes());
    Bitmaps.tokens = D2Bitmap("jetons.png", sides.tokens);
    Bitmaps.tokensLit = D2Bitmap("jetonslight.png", sides.tokens);
    Bitmaps.shadow = D2Bitmap("shadow.png");
    Bitmaps.board = D2Bitmap("plateau.png");
    Bitmaps.star = D2Bitmap("star.png");
    Bitmaps.highlight = D2Bitmap("highlight.png");
    Bitmaps.highlightX = D2Bitmap("highlightX.png");
    Bitmaps.musicIcon = D2Bitmap("music.png", sides.icons);
    Bitmaps.soundIcon = D2Bitmap("sound.png", sides.icons);
    Bitmaps.hintButton = D2Bitmap("indice.png", sides.icons);
    Bitmaps.parchment = LoadKeepingSize("parchemin.png", ParchmentWidth, ParchmentHeight);
    Bitmaps.vial = D2Bitmap("fiole.png");
    Bitmaps.vialBack = D2Bitmap("fioleback.png");
    BuildShatter(Bitmaps.vial, -1, -1);
    Bitmaps.gameOver = LoadKeepingSize("gameover.png", GameOverWidth, GameOverHeight);
    LoadBackdrop();
    Bitmaps.ok = D2Bitmap("ok.png");
    Bitmaps.goldCup = D2Bitmap("goldcup.png");
    Bitmaps.silverCup = D2Bitmap("silvercup.png");
    Bitmaps.bronzeCup = D2Bitmap("bronzecup.png");
    Bitmaps.goblet = D2Bitmap("gobelet.png");
    Bitmaps.title = D2Bitmap("glimmerflask.png");
    Bitmaps.panel = D2Bitmap("panneau.png");
    Bitmaps.button = D2Bitmap("bouton.png");
    Bitmaps.buttonLit = D2Bitmap("boutonlit.png");
    Bitmaps.pause = D2Bitmap("pause.png");
}

void LoadSounds() {
    SfxInit();
    Sounds.glassBreak = SfxLoad("break.wav", true);
    Sounds.slide = SfxLoad("dep4.wav", true);
    Sounds.menuClose = SfxLoad("ploc.wav", true);
    Sounds.fusion = SfxLoad("fusion.wav", true);
    Sounds.move3 = SfxLoad("move3.wav", true);
    Sounds.move4 = SfxLoad("move4.wav", true);
    Sounds.move5 = SfxLoad("move5.wav", true);
    Sounds.move6 = SfxLoad("move6.wav", true);
    Sounds.ping = SfxLoad("ping.wav", true);
    Sounds.drawer = SfxLoad("tiroir.wav", true);
    Sounds.harp = SfxLoad("harp1.wav", true);
    Sounds.clink1 = SfxLoad("tinte1.wav", true);
    Sounds.clink2 = SfxLoad("tinte2.wav", true);
    Sounds.clink3 = SfxLoad("tinte3.wav", true);
}

void StartAudioLoading() {
    AudioLoaded = false;
    AudioLoader = std::thread([] {
        StartMusic();
        LoadSounds();
        AudioLoaded = true;
    });
}

// Once the sounds are loaded and the pictures decoded, everything start-up found missing or damaged is shown
// in one message.
void FinishAudioLoading() {
    if (!AudioLoader.joinable()) return;
    AudioLoader.join();
    D2FinishDecoding();
    RtShowGatheredMessages(RtCurrentFolder());
    RtStartTimer("MusicLoop", 1000, MusicLoop_Timer);
}

// The table, the statistics and the game in progress live in the player's data folder; a table from before,
// beside the executable, is carried over once.
void UseThePlayersScoreFiles() {
    HighScoreFile = Folders.userDataKnown ? Folders.userData + "scores.dat" : "";
    HighScoreDamagedCopy = Folders.userDataKnown ? Folders.userData + "scores.dat.bad" : "";
    HighScoreImportFile = Folders.legacyScores;
    StatisticsFile = Folders.userDataKnown ? Folders.userData + "statistics.dat" : "";
    StatisticsDamagedCopy = Folders.userDataKnown ? Folders.userData + "statistics.dat.bad" : "";
    GameInProgressFile = Folders.userDataKnown ? Folders.userData + "game.sav" : "";
    GameInProgressDamagedCopy = Folders.userDataKnown ? Folders.userData + "game.sav.bad" : "";
}

// A home where nothing can be kept (a read-only file system, a folder the player may not write in) is said
// at start-up, among the other start-up messages, rather than at the exit once a game has been played.
void SayWhereNothingCanBeKept() {
    std::string why;
    if (!HighScoreFileLeftAlone && !RtCanMakeFilesFor(HighScoreFile, &why)) {
        const std::string text = TrFile("Nothing can be saved beside \"{file}\" ({why}), so this run's new "
                                        "scores will not be kept.",
                                        HighScoreFile);
        RtMessageBox(BoxExclamation, Tr("High scores"), FillIn(text, "why", why));
    }
    const std::string settings = SettingsPath();
    if (!settings.empty() && !SettingsFileLeftAlone && !RtCanMakeFilesFor(settings, &why)) {
        const std::string text = TrFile("Nothing can be saved beside \"{file}\" ({why}), so the settings "
                                        "changed in this run will not be kept.",
                                        settings);
        RtMessageBox(BoxExclamation, Tr("Settings"), FillIn(text, "why", why));
    }
}

// Settings, window, pictures and scores; the sounds are still loading when it returns. The music and sound
// switches, the window's size and full screen start as the player left them, full screen as the command line
// says when it does.
bool BeginStartUp(const StartOptions& options) {
    RulesClock = GameClock;
    RulesRandomReal = RtRandom;
    RulesPlaySound = PlayRuleSound;
    SeedRandom(RtRandom() * Pi);
    LoadSettings();
    OfferKeptPlayerName();
    if (!RtOpenWindow("Glimmerflask", SettingsOnFile.width, SettingsOnFile.height)) return false;
    RtSetMinimumClientSize(MinimumWindowWidth, MinimumWindowHeight);
    RtSetWindowIcon(Folders.windowIcon);
    InstallEventHandlers();
    RtGatherMessages();
    D2GetRT();
    if (options.fullScreen.value_or(SettingsOnFile.fullScreen)) RtMaximise();
    LoadBitmaps();
    if (!ExitHookRegistered) ExitHookRegistered = std::atexit(AtExit) == 0;
    StartAudioLoading();
    UseThePlayersScoreFiles();
    LoadHighScores();
    LoadStatistics();
    SayWhySettingsAreLeftAlone();
    SayWhereNothingCanBeKept();
    ScoresUnsaved = true;
    return true;
}

void ShowTitle() {
    int savedMode = ScreenMode;
    ScreenMode = ModeTitle;
    double bw = 0, bh = 0;
    D2BitmapSize(Bitmaps.title, false, bw, bh);
    double t0 = RtClock(), speed = TitleSpeed;
    for (double p = 0; p < 1 && RtWindowExists(); p = (RtClock() - t0) * speed) {
        double w = RtClientWidth(), h = RtClientHeight();
        double titleHeight = bw > 0 ? w * bh / bw : 0;
        D2BeginFrame(D2WindowTarget, D2Argb(255, 0, 0, int(std::round(TitleBlue * (1 - p)))));
        D2Put(0, h / 2 - titleHeight / 2, Bitmaps.title, w, titleHeight, 1 - std::abs(2 * p - 1));
        D2EndFrame();
        if (SkipRequested) speed += (1 - speed) / TitleSkipEase;
        if (AudioLoaded) FinishAudioLoading();
        RtPumpEvents();
    }
    FinishAudioLoading();
    // Shown once, at start-up: its picture (2.6 MB of pixels) is not kept for the rest of the run.
    D2FreeBitmap(Bitmaps.title);
    Bitmaps.title = 0;
    SkipRequested = false;
    ScreenMode = savedMode;
}

void MainLoop() {
    for (;;) {
        // Ctrl+N, in the menu or on a screen it ended, starts a game at once; F1 in the menu opens the help.
        int choice = NewGameRequested
                         ? 1
                         : RunMainMenu({Tr("Play"), Tr("Scores"), Tr("Demonstration"), Tr("Aide"), Tr("Quit")});
        if (choice == 0 && NewGameRequested) choice = 1;
        if (choice == 0 && HelpRequested) choice = 4;
        if (choice == 5) return;
        if (choice == 0 && (CloseRequested || SkipRequested)) {
            CloseRequested = false;
            SkipRequested = false;
            if (ConfirmBox(Tr("Quit ?"), {Tr("Yes"), Tr("No")}) == 1) return;
        }
        if (choice == 1) PlayGame();
        if (choice == 2) ShowScoreTable(0);
        if (choice == 3) RunDemonstration();
        if (choice == 4) ShowHelp();
        if (!RtWindowExists()) return;
    }
}
} // namespace

bool StartUp(const StartOptions& options) {
    if (!BeginStartUp(options)) return false;
    FinishAudioLoading();
    return true;
}

void ShutDown() {
    FinishAudioLoading();
    ScoresUnsaved = false;
    SaveHighScores();
    KeepSettings();
    RtCloseWindow();
    SfxShutdown();
    StopMusic();
}

int GameMain(const StartOptions& options) {
    if (!BeginStartUp(options)) return 1;
    ShowTitle();
    MainLoop();
    ShutDown();
    return 0;
}
