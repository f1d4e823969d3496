// The "mainmenu" screen (build index 1). On a first start the privacy prompt is up; accepting it (or,
// on every later start, the prompt itself) brings the intro bar, which fills and brings the main
// panel: the title, play, the coin shop, the coin video with its daily countdown, reset behind a
// confirmation, rate-us, the music toggle, exit, the sibling games, the time reward's button and the
// daily reward's. The one-time tutorial overlay comes up over the panel on the first visit.
//
// The daily reward's ladder is a panel of seven day tiles over the main panel, with the countdown to
// the next day at its top; a claim closes it and brings the claim's message.
//
// The top banner's place, 320 x 50 at the top centre, stays free: the main menu shows the banner.
// The time reward's panel (on the persistent time-reward object, a canvas above this one) stands at
// the left edge; its button here opens it with a dimmed frame and a close button beside it.
#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

// Pages outside the game. The game has no store pages yet: an empty address greys its button out.
const char* const kStorePage = "";        // the game's own store page (rate us)
const char* const kSiblingGamePage = "";  // the first sibling game's store page (more games)
const char* const kCommentAddress = "feedback@slingstunt.example";
const char* const kCommentSubject = "Sling Stunt feedback";
const char* const kCommentBody = "Hello! Here is what I think of Sling Stunt & what could be better:\n\n";

const std::string kMenu = "Canvas/MainPanel#MainMenu";
const std::string kShop = "Canvas/Shop#shop";
const std::string kDaily = "Canvas/DailyReward#DailyRewardManage";
const Color kNight{0.05f, 0.07f, 0.15f};
const Color kGrey{0.42f, 0.46f, 0.56f};
const Color kSoft{0.75f, 0.8f, 0.92f};
const Color kBox{0.1f, 0.14f, 0.28f};  // as the popups' boxes: opaque

ordered_json Pressed(const std::string& name) {
    return Ui::Call(kMenu, "SendActionButtonPressedEvent", name);
}

/// A paragraph centred in its rect, as the popups' texts are.
Obj Centred(const std::string& name, sling::Vector2 pos, sling::Vector2 size, const std::string& text,
            int fontSize) {
    Obj o = Ui::Paragraph(name, {0.5f, 0.5f}, pos, size, text, fontSize);
    o.j["components"][1]["alignment"] = "MiddleCenter";
    return o;
}

/// A coin-video button: the lock of the daily limit turns its own flag off, and it greys out.
Obj& NeedsVideo(Obj& button) {
    return Ui::GreyWhenOff(button);
}

/// A button for a page the game does not have: greyed out.
Obj& PageButton(Obj& button, const char* page) {
    if (*page == '\0') Ui::Disabled(button);
    return button;
}

/// The countdown of the daily video limit, with its caption on its left; hidden until the lock
/// starts. The pair is centred on `pos`.
Obj VideoTimer(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos) {
    Obj timer = Ui::Label(name, anchor, {pos.x + 80, pos.y}, {130, 30}, "0:0:0", 24, kGold, "MiddleLeft");
    timer.Child(
        Ui::Label("Caption", {0, 0.5f}, {-112, 0}, {210, 26}, "MORE VIDEOS IN", 17, kSoft, "MiddleRight"));
    return timer.Inactive();
}

// ---- The intro: privacy prompt and intro bar ------------------------------------------------------

Obj Privacy() {
    Obj p = Flat("Privacy", {kNight.r, kNight.g, kNight.b, 0.94f});
    p.Add(Comp("PrivacyPolicy", {{"loading", "Canvas/Loading"}}));
    Obj box = Ui::Panel("Box", {0.5f, 0.5f}, {0, -10}, {760, 470}, kBox);
    box.Child(Ui::Icon("Lock", {0.5f, 1}, {-190, -50}, 48, "lock"));
    box.Child(Ui::Label("Title", {0.5f, 1}, {30, -50}, {420, 56}, "PRIVACY POLICY", 38, kGold));
    box.Child(Ui::Paragraph(
        "Text", {0.5f, 0.5f}, {0, 20}, {660, 240},
        "Sling Stunt keeps your progress (coins, cars, slings and levels) on this device only.\n\n"
        "The game may show ads and count how it is played (which buttons and levels are used) "
        "to make it better. Nothing you type and no contacts, photos or location are collected.\n\n"
        "Tap ACCEPT to agree and start playing.",
        21));
    box.Child(Ui::IconButton("Accept", {0.5f, 0}, {0, 64}, {300, 76}, "check", "ACCEPT",
                             {Ui::SetActive("Canvas/Loading", true), Ui::SetActive("Canvas/Privacy", false)},
                             kGreen, 30));
    p.Child(box);
    return p;
}

Obj Loading() {
    Obj p = Flat("Loading", kNight);
    p.Add(Comp("MainMenuLoading", {{"loadingImage", "Canvas/Loading/Bar/Fill#Image"},
                                   {"mainMenuPan", "Canvas/MainPanel"},
                                   {"loadingSpeed", 0.6},
                                   {"vrsnNm", "Canvas/Loading/Version#Text"}}));
    p.Child(Ui::Icon("Car", {0.5f, 0.5f}, {0, 150}, 150, "car", kOrange));
    p.Child(Ui::Label("Title", {0.5f, 0.5f}, {0, 30}, {900, 110}, "SLING STUNT", 92, kGold));
    Obj bar = Ui::Image("Bar", {0.5f, 0.5f}, {0, -150}, {640, 34}, "pill", {0.16f, 0.2f, 0.34f}, false);
    Obj fill = Ui::Image("Fill", {0.5f, 0.5f}, {0, 0}, {628, 24}, "pill", kGold, false);
    fill.j["components"][1]["imageType"] = "Filled";
    fill.j["components"][1]["fillMethod"] = "Horizontal";
    fill.j["components"][1]["fillOrigin"] = 0;
    fill.j["components"][1]["fillAmount"] = 0;
    bar.Child(fill);
    p.Child(bar);
    p.Child(Ui::Label("Caption", {0.5f, 0.5f}, {0, -105}, {400, 34}, "LOADING...", 24, kSoft));
    p.Child(Ui::Label("VersionCaption", {1, 0}, {-170, 34}, {120, 28}, "VERSION", 18, kSoft, "MiddleRight"));
    p.Child(Ui::Label("Version", {1, 0}, {-58, 34}, {90, 28}, "", 18, Color::white(), "MiddleLeft"));
    return p.Inactive();
}

// ---- The main panel --------------------------------------------------------------------------------

Obj Balance() {
    Obj p = Ui::Panel("Balance", {0, 1}, {150, -52}, {250, 62});
    p.Child(Ui::Icon("Coin", {0, 0.5f}, {36, 0}, 44, "coin"));
    p.Child(Ui::Label("Value", {0, 0.5f}, {130, 0}, {120, 62}, "0", 30, Color::white(), "MiddleLeft"));
    p.Child(Ui::Round("Add", {1, 0.5f}, {-32, 0}, 48, "plus",
                      {Ui::SetActive("Canvas/Shop/Panel", true), Pressed("ShopPlus")}, kGreen));
    return p;
}

Obj MusicToggle() {
    Obj t = Ui::Image("Music", {1, 1}, {-126, -52}, {64, 64}, "badge", kOrange);
    t.Add(Comp("Toggle", {{"isOn", true},
                          {"graphic", "Canvas/MainPanel/Music/On#Image"},
                          {"onValueChanged", {Ui::Call(kMenu, "ControlMusic")}}}));
    t.Child(Ui::Icon("Icon", {0.5f, 0.5f}, {0, 0}, 34, "music"));
    Obj on = Ui::Icon("On", {1, 1}, {-8, -8}, 26, "badge", kGreen);
    on.Child(Ui::Icon("Check", {0.5f, 0.5f}, {0, 0}, 16, "check"));
    t.Child(on);
    return t;
}

Obj Tutorial();

Obj MainPanel() {
    Obj p = Ui::Stretch("MainPanel");
    p.Add(Comp("MainMenu", {{"coinstimer", "Canvas/MainPanel/VideoTimer#Text"},
                            {"CoinButton", "Canvas/MainPanel/FreeCoins"},
                            {"backGroundMusic", "Canvas/MainPanel/Music#Toggle"},
                            {"shopTxt", "Canvas/MainPanel/Balance/Value#Text"},
                            {"crospromoPage", kSiblingGamePage}}));

    // Top: the balance on the left; rate us, music and exit on the right.
    p.Child(Balance());
    p.Child(
        Ui::Round("Exit", {1, 1}, {-52, -52}, 64, "power", {Pressed("Exit"), Ui::Call(kMenu, "Exit")}, kRed));
    p.Child(MusicToggle());
    p.Child(Ui::Round("RateUs", {1, 1}, {-200, -52}, 64, "star",
                      {Ui::SetActive("Canvas/RateUs", true), Pressed("RateUs")}, kBlue));

    // The title and play.
    p.Child(Ui::Icon("Car", {0.5f, 0.5f}, {-380, 175}, 110, "car", kOrange));
    p.Child(Ui::Label("Title", {0.5f, 0.5f}, {50, 175}, {700, 110}, "SLING STUNT", 88, kGold));
    p.Child(Ui::Label("Tagline", {0.5f, 0.5f}, {0, 95}, {800, 36},
                      "Pull the sling. Fly the course. Land the stunt.", 24, kSoft));
    p.Child(Ui::IconButton("Play", {0.5f, 0.5f}, {0, -15}, {360, 112}, "play", "PLAY",
                           {Pressed("Play"), Ui::Call(kMenu, "PlayLevel")}, kGreen, 48));

    // Shop, the coin video with its countdown, reset.
    p.Child(Ui::IconButton("Shop", {0.5f, 0.5f}, {-270, -160}, {240, 74}, "coin", "SHOP",
                           {Ui::SetActive("Canvas/Shop/Panel", true), Pressed("Shop")}, kOrange, 28));
    Obj video = Ui::IconButton("FreeCoins", {0.5f, 0.5f}, {0, -160}, {240, 74}, "video", "+100",
                               {Ui::Call(kShop, "watchvide")}, kBlue, 28);
    video.Child(Ui::Icon("Coin", {1, 0.5f}, {-34, 2}, 30, "coin"));
    p.Child(NeedsVideo(video));
    p.Child(VideoTimer("VideoTimer", {0.5f, 0.5f}, {0, -240}));
    p.Child(Ui::IconButton("Reset", {0.5f, 0.5f}, {270, -160}, {240, 74}, "restart", "RESET",
                           {Ui::SetActive("Canvas/ResetConfirm", true)}, kRed, 28));

    // Left: the time reward's button; bottom left: the sibling games.
    Obj gift =
        Ui::Round("TimeReward", {0, 0.5f}, {100, 20}, 96, "clock",
                  {Ui::Call(kMenu, "TimeRewardOn"), Ui::SetActive("Canvas/TimeRewardFrame", true)}, kGold);
    gift.Child(Ui::Label("Caption", {0.5f, 0}, {0, -22}, {160, 28}, "FREE GIFT", 20));
    p.Child(gift);
    Obj more = Ui::IconButton("MoreGames", {0, 0}, {140, 56}, {230, 64}, "gamepad", "MORE GAMES",
                              {Ui::Call(kMenu, "crospromo1")}, kBlue, 22);
    p.Child(PageButton(more, kSiblingGamePage));

    // Right: the daily reward's button, opposite the time reward's.
    Obj daily = Ui::Round("DailyButton", {1, 0.5f}, {-100, 20}, 96, "star",
                          {Ui::Call(kDaily, "dailyrewardbtn"), Pressed("DailyReward")}, kGreen);
    daily.Child(Ui::Label("Caption", {0.5f, 0}, {0, -22}, {180, 28}, "DAILY REWARD", 20));
    p.Child(daily);

    p.Child(Tutorial());
    return p.Inactive();
}

/// The one-time tutorial overlay: how a shot is played, in three steps. It asks for its answer, so
/// the back key does nothing while it is up.
Obj Tutorial() {
    Popup o("Canvas/MainPanel/Tutorial", {860, 470}, "HOW TO PLAY");
    o.ShownAtStart();  // shown with the panel; it closes itself once completed
    o.obj.Add(Comp("Tutorial"));
    const struct {
        const char* name;
        const char* icon;
        const char* caption;
        const char* text;
        Color color;
    } steps[] = {{"Pull", "arrowDown", "PULL", "Drag the knob back to stretch the sling.", kOrange},
                 {"Launch", "car", "LAUNCH", "Let go: the car flies down the course.", kGreen},
                 {"Flip", "arrowUp", "FLIP", "Swipe in the air for rolls, flips and coins.", kBlue}};
    float x = -270;
    for (const auto& s : steps) {
        Obj step = Ui::Rect(s.name, {0.5f, 0.5f}, {x, 15}, {250, 250});
        Obj badge = Ui::Image("Badge", {0.5f, 1}, {0, -60}, {110, 110}, "badge", s.color, false);
        badge.Child(Ui::Icon("Icon", {0.5f, 0.5f}, {0, 0}, 58, s.icon));
        step.Child(badge);
        step.Child(Ui::Label("Caption", {0.5f, 1}, {0, -140}, {240, 36}, s.caption, 28, kGold));
        Obj text = Ui::Paragraph("Text", {0.5f, 1}, {0, -200}, {230, 80}, s.text, 20);
        text.j["components"][1]["alignment"] = "UpperCenter";
        step.Child(text);
        o.Add(step);
        x += 270;
    }
    o.Add(Ui::IconButton("GotIt", {0.5f, 0}, {0, 60}, {280, 72}, "check", "GOT IT",
                         {Ui::Call("Canvas/MainPanel/Tutorial#Tutorial", "CompleteTutorial"),
                          Ui::SetActive("Canvas/MainPanel/Tutorial", false)},
                         kGreen, 28));
    return o.obj;
}

// ---- Panels over the main panel -----------------------------------------------------------------
// Each names the button the back key presses while it is up: its close, cancel or OK button.

/// The frame round the time reward's panel (drawn above this canvas at the left edge).
Obj TimeRewardFrame() {
    Obj f = Flat("TimeRewardFrame", {0, 0, 0, 0.6f});
    f.Child(Ui::Round("Close", {0, 0.5f}, {285, 172}, 56, "cross",
                      {Ui::Call(kMenu, "TimeRewardOff"), Ui::SetActive("Canvas/TimeRewardFrame", false)},
                      kRed));
    f.Add(BackKey("Canvas/TimeRewardFrame/Close"));
    Obj hint = Ui::Paragraph("Hint", {0, 0.5f}, {140, -222}, {230, 60},
                             "Claim your coins when the timer runs out.", 18);
    hint.j["components"][1]["alignment"] = "UpperCenter";
    f.Child(hint);
    return f.Inactive();
}

Obj Shop() {
    Obj s = Ui::Stretch("Shop");
    s.Add(Comp("shop", {{"coinstimer", "Canvas/Shop/Panel/Box/VideoTimer#Text"},
                        {"CoinButton", "Canvas/Shop/Panel/Box/Offer/Watch"},
                        {"score", "Canvas/Shop/Panel/Box/Balance/Value#Text"},
                        {"congratsPnl", "Canvas/Shop/Congrats"},
                        {"notLoadedPnl", "Canvas/Shop/NotLoaded"}}));

    Popup panel("Canvas/Shop/Panel", {640, 480}, "COIN SHOP");
    panel.Close({Ui::SetActive(panel.path, false)});
    Obj balance =
        Ui::Image("Balance", {0.5f, 1}, {0, -112}, {240, 50}, "pill", {0.05f, 0.08f, 0.18f, 0.8f}, false);
    balance.Child(Ui::Icon("Coin", {0, 0.5f}, {30, 0}, 36, "coin"));
    balance.Child(Ui::Label("Value", {0.5f, 0.5f}, {20, 0}, {160, 50}, "0", 28));
    panel.Add(balance);

    Obj offer = Ui::Image("Offer", {0.5f, 0.5f}, {0, -10}, {540, 220}, "panel", {0.16f, 0.3f, 0.56f}, false);
    offer.Child(Ui::Icon("Coin1", {0, 0.5f}, {80, 38}, 64, "coin"));
    offer.Child(Ui::Icon("Coin2", {0, 0.5f}, {120, 20}, 64, "coin"));
    offer.Child(Ui::Label("Amount", {0, 0.5f}, {330, 50}, {300, 52}, "+100 COINS", 36, kGold));
    offer.Child(Ui::Label("About", {0, 0.5f}, {330, 10}, {300, 28}, "for a short video", 20, kSoft));
    Obj watch = Ui::IconButton("Watch", {0.5f, 0}, {0, 58}, {260, 66}, "video", "WATCH",
                               {Ui::Call(kShop, "watchvide")}, kGreen, 26);
    offer.Child(NeedsVideo(watch));
    panel.Add(offer);
    panel.Add(VideoTimer("VideoTimer", {0.5f, 0.5f}, {0, -145}));
    panel.Add(Ui::Label("Limit", {0.5f, 0}, {0, 40}, {560, 26}, "Up to 3 coin videos a day", 18, kSoft));
    s.Child(panel.obj);

    Popup congrats("Canvas/Shop/Congrats", {520, 320}, "CONGRATULATIONS!");
    congrats.Add(Ui::Icon("Coin", {0.5f, 0.5f}, {-140, 15}, 64, "coin"));
    congrats.Add(Ui::Label("Text", {0.5f, 0.5f}, {30, 15}, {260, 50}, "+100 COINS", 34, kGold));
    congrats.Ok({Ui::SetActive(congrats.path, false)});
    s.Child(congrats.obj);

    Popup missing("Canvas/Shop/NotLoaded", {560, 320}, "NO VIDEO", Color::white());
    missing.Add(Centred("Text", {0, 10}, {460, 80},
                        "No video is ready right now. Please try again in a little while.", 22));
    missing.Ok({Ui::SetActive(missing.path, false)});
    s.Child(missing.obj);
    return s;
}

/// One day tile of the ladder: its picture and claim button, then (its first child, hidden once the
/// day is claimed) the coins on a star that turns while the day can be claimed, and the day's name.
Obj DayTile(int day, int coins) {
    const bool last = day == 7;
    const float x = static_cast<float>(day - 4) * 148;
    Obj tile = Ui::Image("Day" + std::to_string(day), {0.5f, 0.5f}, {x, -20}, {136, 200}, "panel",
                         last ? Color{0.9f, 0.55f, 0.12f} : Color{0.2f, 0.42f, 0.82f});
    tile.Add(Comp("Button", {{"onClick", {Ui::Call(kDaily, "AvailDailyReward")}}}));
    Ui::GreyWhenOff(tile);
    Obj reward = Ui::Rect("Reward", {0.5f, 0.5f}, {0, -6}, {136, 150});
    Obj shine = Ui::Icon("Shine", {0.5f, 0.5f}, {0, 18}, 104, "star", {1.0f, 0.86f, 0.3f, 0.7f});
    shine.Add(Comp("RotateObjectC", {{"enabled", false}, {"rotateX", 0}, {"rotateY", 0}, {"rotateZ", -90}}));
    reward.Child(shine);
    reward.Child(Ui::Icon("Coin", {0.5f, 0.5f}, {0, 18}, 62, "coin"));
    reward.Child(Ui::Label("Amount", {0.5f, 0.5f}, {0, -50}, {130, 36}, std::to_string(coins), 28, kGold));
    tile.Child(reward);
    tile.Child(Ui::Label("Name", {0.5f, 1}, {0, -22}, {130, 30}, "DAY " + std::to_string(day), 22));
    return tile;
}

/// The daily reward: the ladder's panel (opened by the main panel's button) and the claim's message.
Obj DailyReward() {
    const std::string root = "Canvas/DailyReward";
    const int coins[] = {100, 200, 300, 400, 500, 600, 1000};
    Obj d = Ui::Stretch("DailyReward");
    ordered_json tiles = ordered_json::array();
    for (int day = 1; day <= 7; ++day) tiles.push_back(root + "/Panel/Box/Days/Day" + std::to_string(day));
    d.Add(Comp("DailyRewardManage", {{"myImage", root + "/Panel/Box/Next/Ring#Image"},
                                     {"panell", root + "/Panel"},
                                     {"timer", root + "/Panel/Box/Next/Timer#Text"},
                                     {"DayCoin", root + "/Panel/Box/Days"},
                                     {"claimText", root + "/Claimed/Box/Text#Text"},
                                     {"claimed", "sprite:ui/check"},
                                     {"b", tiles},
                                     {"claimcoinimage", root + "/Claimed"},
                                     {"dailybtn", "Canvas/MainPanel/DailyButton"}}));

    Popup panel(root + "/Panel", {1100, 500}, "DAILY REWARD");
    panel.Close({Ui::SetActive(panel.path, false), Ui::SetActive("Canvas/MainPanel/DailyButton", true)});
    // The countdown to the next day: a gold disc that empties over the day, and the time left.
    Obj next = Ui::Rect("Next", {0.5f, 1}, {0, -112}, {520, 56});
    next.Child(Ui::Icon("Track", {0.5f, 0.5f}, {-190, 0}, 54, "circle", {0.05f, 0.08f, 0.18f}));
    Obj ring = Ui::Image("Ring", {0.5f, 0.5f}, {-190, 0}, {54, 54}, "circle", kGold, false);
    ring.j["components"][1]["imageType"] = "Filled";
    ring.j["components"][1]["fillMethod"] = "Radial360";
    ring.j["components"][1]["fillOrigin"] = 2;
    ring.j["components"][1]["fillAmount"] = 1;
    next.Child(ring);
    next.Child(Ui::Icon("Clock", {0.5f, 0.5f}, {-190, 0}, 34, "clock"));
    next.Child(
        Ui::Label("Caption", {0.5f, 0.5f}, {-40, 0}, {230, 40}, "NEXT DAY IN", 24, kSoft, "MiddleRight"));
    next.Child(Ui::Label("Timer", {0.5f, 0.5f}, {190, 0}, {200, 40}, "0 : 0 : 0", 28, kGold, "MiddleLeft"));
    panel.Add(next);
    Obj days = Ui::Rect("Days", {0.5f, 0.5f}, {0, 0}, {1060, 240});
    for (int day = 1; day <= 7; ++day) days.Child(DayTile(day, coins[day - 1]));
    panel.Add(days);
    panel.Add(Ui::Label("Hint", {0.5f, 0}, {0, 44}, {1000, 28},
                        "Claim a reward every day: day 7 pays 1000 coins!", 20, kSoft));
    d.Child(panel.obj);

    Popup claimed(root + "/Claimed", {520, 320}, "DAILY REWARD");
    claimed.Add(Ui::Icon("Coin", {0.5f, 0.5f}, {-200, 15}, 64, "coin"));
    claimed.Add(Ui::Label("Text", {0.5f, 0.5f}, {30, 15}, {340, 50}, "You Got 100 Coins", 32, kGold));
    claimed.Ok({Ui::SetActive(claimed.path, false)});
    d.Child(claimed.obj);
    return d;
}

Obj ResetConfirm() {
    Popup r("Canvas/ResetConfirm", {600, 340}, "RESET PROGRESS?", Color::white());
    r.Add(Centred("Text", {0, 20}, {500, 90},
                  "All your coins, cars, slings and levels will be lost. This cannot be undone.", 22));
    r.Add(Ui::IconButton("Cancel", {0.5f, 0}, {-135, 62}, {240, 70}, "cross", "CANCEL",
                         {Ui::SetActive(r.path, false)}, kGrey, 26));
    r.Add(Ui::IconButton("Confirm", {0.5f, 0}, {135, 62}, {240, 70}, "restart", "RESET",
                         {Pressed("Reset"), Ui::Call(kMenu, "Reset")}, kRed, 26));
    r.BackTo("Cancel");
    return r.obj;
}

Obj RateUs() {
    Popup r("Canvas/RateUs", {640, 440}, "RATE US");
    const std::string rate = "Canvas/RateUs#RateUs";
    ordered_json stars = ordered_json::array();
    for (int i = 1; i <= 5; ++i)
        stars.push_back("Canvas/RateUs/Box/Stars/Star" + std::to_string(i) + "/Lit#Image");
    r.obj.Add(Comp("RateUs", {{"stars", stars},
                              {"rateBtn", "Canvas/RateUs/Box/Rate"},
                              {"commentBtn", "Canvas/RateUs/Box/Comment"},
                              {"mailto", kCommentAddress},
                              {"subject", kCommentSubject},
                              {"body", kCommentBody},
                              {"storePage", kStorePage}}));
    r.Close({Ui::SetActive(r.path, false)});
    r.Add(Ui::Label("Question", {0.5f, 1}, {0, -110}, {560, 34}, "How do you like Sling Stunt? Tap a star!",
                    24, kSoft));
    Obj row = Ui::Rect("Stars", {0.5f, 0.5f}, {0, 20}, {560, 100});
    for (int i = 1; i <= 5; ++i) {
        Obj star = Ui::Image("Star" + std::to_string(i), {0.5f, 0.5f}, {static_cast<float>(i - 3) * 104, 0},
                             {92, 92}, "star", {0.2f, 0.24f, 0.36f});
        star.Add(Comp("Button", {{"onClick", {Ui::Call(rate, "StarsSelection", i)}}}));
        Obj lit = Ui::Icon("Lit", {0.5f, 0.5f}, {0, 0}, 92, "star");
        lit.j["components"][1]["enabled"] = false;
        star.Child(lit);
        row.Child(star);
    }
    r.Add(row);

    // Four or five stars: the store page (greyed while the game has none). Three or fewer: a mail.
    Obj store = Ui::Rect("Rate", {0.5f, 0}, {0, 95}, {560, 150});
    Obj rateButton = Ui::IconButton("Store", {0.5f, 0.5f}, {0, -35}, {300, 70}, "star", "RATE ON STORE",
                                    {Ui::Call(rate, "RateFun")}, kGreen, 24);
    store.Child(PageButton(rateButton, kStorePage));
    if (*kStorePage == '\0')
        store.Child(Ui::Label("Thanks", {0.5f, 0.5f}, {0, 35}, {560, 30},
                              "Thank you! The store page is coming soon.", 20, kGold));
    r.Add(store.Inactive());
    r.Add(Ui::IconButton("Comment", {0.5f, 0}, {0, 70}, {320, 70}, "mail", "SEND FEEDBACK",
                         {Ui::Call(rate, "CommentFun")}, kOrange, 24)
              .Inactive());
    return r.obj;
}

bool Write(const std::string& root) {
    // The main panel itself has no back button: the back key does nothing there (docs/ui.md).
    Obj canvas = ScreenCanvas();
    canvas.Child(Flat("Shade", {kNight.r, kNight.g, kNight.b, 0.35f}, false));
    canvas.Child(MainPanel());
    canvas.Child(TimeRewardFrame());
    canvas.Child(DailyReward());
    canvas.Child(Shop());
    canvas.Child(ResetConfirm());
    canvas.Child(RateUs());
    canvas.Child(Loading());
    canvas.Child(Privacy());

    // The camera looks up into the sky, so the menu stands on its blue with the horizon low.
    Obj camera("Main Camera");
    camera.Tag("MainCamera").At({0, 2, 14}).Rot({-16, 180, 0});
    camera.Add(Comp("Camera", {{"fieldOfView", 55}}));
    camera.Add(Comp("AudioListener"));
    ordered_json objects = {MenuSun(), camera.j, canvas.j};
    return gen::WriteJson(root, "scenes/mainmenu.scene.json", {{"objects", objects}});
}

const Register reg("mainmenu", &Write);

}  // namespace
}  // namespace menus
