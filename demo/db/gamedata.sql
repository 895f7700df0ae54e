-- The demo game's content database ("gamedata.qved"), built at build time.
-- The engine opens it read-only and never creates a table: every table it
-- reads is here, with the columns in the order the readers take them by
-- position. Text is UTF-8.
PRAGMA page_size = 4096;

BEGIN;

-- Music that starts when a scene is created by name.
CREATE TABLE bgm (
    scenename TEXT,
    bgmname   TEXT
);
INSERT INTO bgm VALUES ('DemoScene', 'bgm_daily');
INSERT INTO bgm VALUES ('TitleScene', 'bgm_title');
INSERT INTO bgm VALUES ('NameEntryScene', 'bgm_title');
INSERT INTO bgm VALUES ('ConfigScene', 'bgm_title');
INSERT INTO bgm VALUES ('SpecialMenuScene', 'bgm_title');

-- Which effects are saved with a play state, hold the scenario as scene
-- transitions, or are left out while skipping.
CREATE TABLE effect (
    name       TEXT,
    issave     INTEGER DEFAULT 0,
    isexchange INTEGER DEFAULT 0,
    isskip     INTEGER DEFAULT 0
);
INSERT INTO effect VALUES ('トランジション', 0, 0, 1);
-- Scene transitions: the Start tags hold the scenario while the screen is
-- covered and are skipped; the End tags are never skipped, or the cover
-- would stay up.
INSERT INTO effect VALUES ('フェードイン開始', 0, 1, 1);
INSERT INTO effect VALUES ('フェードアウト開始', 0, 1, 1);
INSERT INTO effect VALUES ('ゆっくり暗転', 0, 1, 1);
INSERT INTO effect VALUES ('フェード開始左から', 0, 1, 1);
INSERT INTO effect VALUES ('パネル場面転換開始', 0, 1, 1);
INSERT INTO effect VALUES ('場面転換開始', 0, 1, 1);
INSERT INTO effect VALUES ('フェードイン終了', 0, 1, 0);
INSERT INTO effect VALUES ('フェードアウト終了', 0, 1, 0);
INSERT INTO effect VALUES ('ゆっくり暗転終了', 0, 1, 0);
INSERT INTO effect VALUES ('フェード終了左から', 0, 1, 0);
INSERT INTO effect VALUES ('パネル場面転換終了', 0, 1, 0);
INSERT INTO effect VALUES ('場面転換終了', 0, 1, 0);
INSERT INTO effect VALUES ('場面転換', 0, 0, 0);
INSERT INTO effect VALUES ('常世開門', 1, 0, 0);
INSERT INTO effect VALUES ('雨', 1, 0, 0);
INSERT INTO effect VALUES ('背景行灯', 1, 0, 0);
INSERT INTO effect VALUES ('デモ光', 1, 0, 0);
-- Shakes end by themselves and are left out while skipping; the drift and
-- the screen wave stay until told and are saved.
INSERT INTO effect VALUES ('キャラ振動', 0, 0, 1);
INSERT INTO effect VALUES ('キャラ一回振動', 0, 0, 1);
INSERT INTO effect VALUES ('キャラ1回振動縦', 0, 0, 1);
INSERT INTO effect VALUES ('個別横揺れ', 0, 0, 1);
INSERT INTO effect VALUES ('個別縦揺れ', 0, 0, 1);
INSERT INTO effect VALUES ('画面振動', 0, 0, 1);
INSERT INTO effect VALUES ('横揺れ', 0, 0, 1);
INSERT INTO effect VALUES ('縦揺れ', 0, 0, 1);
INSERT INTO effect VALUES ('前揺れ', 0, 0, 1);
INSERT INTO effect VALUES ('浮遊', 1, 0, 0);
INSERT INTO effect VALUES ('画面揺らぎ', 1, 0, 0);
-- The demo's own scene transition: it covers, lets the scenario go on and
-- uncovers by itself, so a skip may leave it out.
INSERT INTO effect VALUES ('デモ場面転換', 0, 1, 1);
-- Presences that stay until cleared are saved; flip-books that end by
-- themselves are left out while skipping.
INSERT INTO effect VALUES ('ポルターガイスト', 1, 0, 0);
INSERT INTO effect VALUES ('鉄格子', 1, 0, 0);
INSERT INTO effect VALUES ('薄暗く', 1, 0, 0);
INSERT INTO effect VALUES ('一閃', 0, 0, 1);
INSERT INTO effect VALUES ('斬撃', 0, 0, 1);
INSERT INTO effect VALUES ('二連斬撃', 0, 0, 1);
INSERT INTO effect VALUES ('刀', 0, 0, 1);
INSERT INTO effect VALUES ('血しぶき', 0, 0, 1);
INSERT INTO effect VALUES ('忍者', 0, 0, 1);
INSERT INTO effect VALUES ('妖精出現', 0, 0, 1);
INSERT INTO effect VALUES ('電撃', 0, 0, 1);
INSERT INTO effect VALUES ('目を開く', 0, 0, 1);
INSERT INTO effect VALUES ('花火', 1, 0, 0);
INSERT INTO effect VALUES ('雨ふりはじめ', 0, 0, 1);
INSERT INTO effect VALUES ('黒い霧', 1, 0, 0);
INSERT INTO effect VALUES ('夢世界', 1, 0, 0);
INSERT INTO effect VALUES ('砂煙', 1, 0, 0);
INSERT INTO effect VALUES ('桜', 1, 0, 0);
INSERT INTO effect VALUES ('紙ふぶき', 1, 0, 0);
INSERT INTO effect VALUES ('キラキラ', 1, 0, 0);
INSERT INTO effect VALUES ('土煙', 1, 0, 0);
INSERT INTO effect VALUES ('黒煙', 1, 0, 0);
INSERT INTO effect VALUES ('湯気', 1, 0, 0);
INSERT INTO effect VALUES ('妖怪明滅', 1, 0, 0);
INSERT INTO effect VALUES ('シルエット', 1, 0, 0);
INSERT INTO effect VALUES ('光の柱', 1, 0, 0);
INSERT INTO effect VALUES ('覗き', 1, 0, 0);
INSERT INTO effect VALUES ('下火', 1, 0, 0);
INSERT INTO effect VALUES ('変身', 0, 0, 1);
INSERT INTO effect VALUES ('煙', 0, 0, 1);
INSERT INTO effect VALUES ('突き', 0, 0, 1);
INSERT INTO effect VALUES ('斬戟', 0, 0, 1);
INSERT INTO effect VALUES ('剣戟', 0, 0, 1);
INSERT INTO effect VALUES ('疾走', 1, 0, 0);
INSERT INTO effect VALUES ('妖気', 1, 0, 0);
INSERT INTO effect VALUES ('キャラ光る', 0, 0, 1);
INSERT INTO effect VALUES ('好感度上昇', 0, 0, 1);
INSERT INTO effect VALUES ('好感度ちょっと上昇', 0, 0, 1);
INSERT INTO effect VALUES ('カラス出現', 0, 0, 1);
INSERT INTO effect VALUES ('妖精退場', 0, 0, 1);
INSERT INTO effect VALUES ('ぼかし', 1, 0, 0);
INSERT INTO effect VALUES ('夢世界改', 1, 0, 0);
INSERT INTO effect VALUES ('爆発', 0, 0, 1);
-- Particles, flashes, background lights and overlays: those that stay are
-- saved; a background fade is never skipped, or a faded-out picture would
-- stay in view.
INSERT INTO effect VALUES ('キャラ上昇', 0, 0, 1);
INSERT INTO effect VALUES ('キャラ上昇アイコン', 0, 0, 1);
INSERT INTO effect VALUES ('常世', 1, 0, 0);
INSERT INTO effect VALUES ('攻撃ヒット殴る', 0, 0, 1);
INSERT INTO effect VALUES ('画面色フラッシュ', 0, 0, 1);
INSERT INTO effect VALUES ('画面フラッシュ白', 0, 0, 1);
INSERT INTO effect VALUES ('毒', 0, 0, 1);
INSERT INTO effect VALUES ('赤く点滅', 1, 0, 0);
INSERT INTO effect VALUES ('回想', 1, 0, 0);
INSERT INTO effect VALUES ('背景フェード', 0, 0, 0);
INSERT INTO effect VALUES ('空光る', 1, 0, 0);
INSERT INTO effect VALUES ('雷', 1, 0, 0);
INSERT INTO effect VALUES ('集中線', 1, 0, 0);
INSERT INTO effect VALUES ('血痕', 0, 0, 1);
INSERT INTO effect VALUES ('波動', 0, 0, 1);
INSERT INTO effect VALUES ('神降し', 1, 0, 0);
INSERT INTO effect VALUES ('オーラ', 1, 0, 0);

-- Lamps laid over a background, read by column position.
CREATE TABLE andon (
    bgname      TEXT,
    picture     INTEGER,
    x           INTEGER,
    y           INTEGER,
    size        INTEGER,
    reserve     INTEGER DEFAULT 0,
    flicker     INTEGER DEFAULT 0,
    flickerkind INTEGER DEFAULT 0,
    alpha       INTEGER DEFAULT 255,
    red         INTEGER DEFAULT 255,
    green       INTEGER DEFAULT 255,
    blue        INTEGER DEFAULT 255
);
INSERT INTO andon VALUES ('bg_night', 1, 200, 180, 280, 0, 1, 0, 255, 255, 200, 120);
INSERT INTO andon VALUES ('bg_night', 2, 760, 200, 140, 0, 1, 2, 255, 255, 180, 100);

-- Glossary words; read both by name and by column position.
CREATE TABLE tips (
    id           INTEGER PRIMARY KEY,
    kanatype     INTEGER,
    kana         TEXT,
    word         TEXT,
    explain      TEXT,
    variablename TEXT,
    explain2     TEXT DEFAULT ''
);
INSERT INTO tips VALUES (1, 0, 'あんどん', '行灯', '木や竹の枠に紙を張り、中に火をともす照明具。', 'tips_andon', '');
INSERT INTO tips VALUES (2, 0, 'かざぐるま', '風車', '風を受けて回るおもちゃ。', 'tips_kazaguruma', '');
INSERT INTO tips VALUES (3, 2, 'さくら', '桜', '春に咲く花。', 'tips_sakura', '');

-- Play variables of a new run (no slot column here).
CREATE TABLE playvariable (
    name  TEXT,
    value INTEGER DEFAULT 0
);
INSERT INTO playvariable VALUES ('日付', 1);
INSERT INTO playvariable VALUES ('ルート', 0);
INSERT INTO playvariable VALUES ('好感度', 0);
INSERT INTO playvariable VALUES ('おみくじ', 0);
INSERT INTO playvariable VALUES ('フォト01', 0);
-- The status screen: the affection of each of the story's two heroines
-- before a route (葵, the friend of many years, starts high; 澪 has not been
-- met yet, and a gauge at 0 is not shown), the route chosen (0 for none) and
-- the four souls after it. The story raises the affections as it goes.
INSERT INTO playvariable VALUES ('葵好感度', 30);
INSERT INTO playvariable VALUES ('澪好感度', 0);
INSERT INTO playvariable VALUES ('ルート選択', 0);
INSERT INTO playvariable VALUES ('荒魂値', 0);
INSERT INTO playvariable VALUES ('奇魂値', 0);
INSERT INTO playvariable VALUES ('幸魂値', 0);
INSERT INTO playvariable VALUES ('和魂値', 0);

-- System variables of a first run.
CREATE TABLE systemvariable (
    name  TEXT,
    value INTEGER DEFAULT 0
);
INSERT INTO systemvariable VALUES ('CharacterPatch', 0);
-- The opening movie's seen flag.
INSERT INTO systemvariable VALUES ('opening', 0);
INSERT INTO systemvariable VALUES ('クリア', 0);
INSERT INTO systemvariable VALUES ('シーン回想01', 0);
INSERT INTO systemvariable VALUES ('フォトS01', 0);
INSERT INTO systemvariable VALUES ('BGM_TITLE', 0);
INSERT INTO systemvariable VALUES ('BGM_DAILY', 0);
INSERT INTO systemvariable VALUES ('BGM_NIGHT', 0);
INSERT INTO systemvariable VALUES ('book01', 0);
-- The other books: locked until a route's end opens the second or third.
INSERT INTO systemvariable VALUES ('book02', 0);
INSERT INTO systemvariable VALUES ('book03', 0);
INSERT INTO systemvariable VALUES ('book04', 0);
INSERT INTO systemvariable VALUES ('book05', 0);
INSERT INTO systemvariable VALUES ('book06', 0);
-- Side stories: a fresh game has read none and unlocked none.
INSERT INTO systemvariable VALUES ('sub01', 0);
INSERT INTO systemvariable VALUES ('sub02', 0);
INSERT INTO systemvariable VALUES ('sub03', 0);
INSERT INTO systemvariable VALUES ('辞書01', 0);
INSERT INTO systemvariable VALUES ('サブシナリオ01', 0);
INSERT INTO systemvariable VALUES ('1週目クリア', 0);
INSERT INTO systemvariable VALUES ('葵EDクリア', 0);
INSERT INTO systemvariable VALUES ('澪EDクリア', 0);
INSERT INTO systemvariable VALUES ('千歳EDクリア', 0);

-- String variables of a first run.
CREATE TABLE keyvalue (
    key   TEXT,
    value TEXT DEFAULT ''
);
INSERT INTO keyvalue VALUES ('lastfirstname', '');

-- Picture gallery entries; columns 0 and 1 by position, the rest by name.
CREATE TABLE special_eventgraphic (
    event_name   TEXT,
    is_movie     INTEGER DEFAULT 0,
    character_id INTEGER DEFAULT 0,
    "order"      INTEGER DEFAULT 0
);
INSERT INTO special_eventgraphic VALUES ('ev01', 0, 0, 0);
INSERT INTO special_eventgraphic VALUES ('ev02', 0, 0, 1);
-- The film the route of the walk ends with, the opening that also plays
-- before the title: its seen flag unlocks it.
INSERT INTO special_eventgraphic VALUES ('opening', 1, 1, 0);

-- Side stories, grouped by type.
CREATE TABLE special_subscenario_item (
    type        INTEGER DEFAULT 0,
    title       TEXT,
    flag_name   TEXT,
    explanation TEXT DEFAULT ''
);
INSERT INTO special_subscenario_item VALUES (0, 'はじまりの朝', 'sub01', '最初の朝の出来事。');
INSERT INTO special_subscenario_item VALUES (0, '夕暮れの帰り道', 'sub02', '帰り道での寄り道。');
INSERT INTO special_subscenario_item VALUES (0, '市の日 Part 1', 'sub03', '表通りの市で。');
INSERT INTO special_subscenario_item VALUES (0, '行灯のともる夜', 'sub04', '夜の町で。');
INSERT INTO special_subscenario_item VALUES (0, '雨やどり', 'sub05', '軒下での話。');
INSERT INTO special_subscenario_item VALUES (0, '看板の新作', 'sub06', 'パン屋の前で。');
INSERT INTO special_subscenario_item VALUES (0, '古い手紙', 'sub07', '引き出しの奥から。');
INSERT INTO special_subscenario_item VALUES (0, '川べりの約束', 'sub08', '夕方の川べりで。');
INSERT INTO special_subscenario_item VALUES (0, '星を数える', 'sub09', '屋根の上で。');
INSERT INTO special_subscenario_item VALUES (0, '朝市の帰り', 'sub10', '荷物を分けあって。');
INSERT INTO special_subscenario_item VALUES (0, 'おまけの一日', 'sub11', '十一話目。');
INSERT INTO special_subscenario_item VALUES (1, 'ｶﾞｰﾃﾞﾝ Day 1', 'subA1', '庭の話、その一。');
INSERT INTO special_subscenario_item VALUES (1, 'ｶﾞｰﾃﾞﾝ Day 2', 'subA2', '庭の話、その二。');

-- Speaker pictures of the backlog; "その他" is the default.
CREATE TABLE history (
    name TEXT,
    u    INTEGER DEFAULT 0,
    v    INTEGER DEFAULT 0
);
INSERT INTO history VALUES ('その他', 0, 0);
INSERT INTO history VALUES ('葵', 96, 0);
INSERT INTO history VALUES ('澪', 192, 0);
INSERT INTO history VALUES ('千歳', 288, 0);
INSERT INTO history VALUES ('__heroine__', 384, 0);

-- Texture positions of the save and load screens' digits and emblems.
CREATE TABLE saveload_uv (
    id            INTEGER PRIMARY KEY,
    is_quick_load INTEGER DEFAULT 0,
    type          INTEGER,
    "order"       INTEGER,
    u             INTEGER,
    v             INTEGER
);
-- The glyph atlas "UI/Save/save_glyphs.png": digits 0 to 9 in 20-pixel
-- cells, a dash (each digit of an empty slot's date), then the emblems of
-- routes 1 to 3 and of no route.
WITH RECURSIVE digit(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM digit WHERE n < 9),
     mode(q) AS (SELECT 0 UNION ALL SELECT 1)
INSERT INTO saveload_uv (is_quick_load, type, "order", u, v)
    SELECT q, 0, n, n * 20, 0 FROM mode, digit
    UNION ALL SELECT q, 1, n, n * 20, 0 FROM mode, digit;
INSERT INTO saveload_uv (is_quick_load, type, "order", u, v) VALUES (0, 2, 0, 200, 0), (1, 2, 0, 200, 0);
INSERT INTO saveload_uv (is_quick_load, type, "order", u, v)
    VALUES (0, 3, 0, 220, 0), (0, 3, 1, 240, 0), (0, 3, 2, 260, 0), (0, 3, 3, 280, 0);

-- System voices by kind (2 to 5 the title buttons, 6 the quit voice).
CREATE TABLE systemvoice (
    type  INTEGER,
    voice TEXT
);
INSERT INTO systemvoice VALUES (2, 'sys_start');
INSERT INTO systemvoice VALUES (3, 'sys_load');
INSERT INTO systemvoice VALUES (4, 'sys_config');
INSERT INTO systemvoice VALUES (5, 'sys_special');
INSERT INTO systemvoice VALUES (6, 'sys_exit');

-- The extras menu: button, scene, enabling condition.
CREATE TABLE special_menu (
    id        INTEGER PRIMARY KEY,
    button    TEXT,
    scenename TEXT,
    condition TEXT DEFAULT ''
);
INSERT INTO special_menu VALUES (1, 'sp_menu_graphic', 'SpecialGraphicScene', '');
INSERT INTO special_menu VALUES (2, 'sp_menu_sound', 'SpecialSoundScene', '');
INSERT INTO special_menu VALUES (3, 'sp_menu_book', 'SpecialBookScene', 'book01');
INSERT INTO special_menu VALUES (4, 'sp_menu_memory', 'SpecialSubScenarioScene', 'sub01|sub02');
INSERT INTO special_menu VALUES (5, 'sp_menu_voice', 'SpecialVoiceScene', 'クリア');
INSERT INTO special_menu VALUES (6, 'sp_menu_information', 'SpecialInformationScene', '');

-- The book gallery: one row per book, selected by display_order 0 to 5.
CREATE TABLE special_book (
    flag_name     TEXT,
    display_order INTEGER,
    scriptfile    TEXT,
    eventname     TEXT DEFAULT '',
    x             INTEGER DEFAULT 0,
    y             INTEGER DEFAULT 0
);
INSERT INTO special_book VALUES ('book01', 0, 'book01', 'ev01', 0, 0);
INSERT INTO special_book VALUES ('book02', 1, 'book02', 'ev02', 180, 0);
INSERT INTO special_book VALUES ('book03', 2, 'book03', 'ev01', 360, 0);
INSERT INTO special_book VALUES ('book04', 3, 'book01', 'ev02', 0, 208);
INSERT INTO special_book VALUES ('book05', 4, 'book02', 'ev01', 180, 208);
INSERT INTO special_book VALUES ('book06', 5, 'book03', 'ev02', 360, 208);

-- The music room, ordered by index.
CREATE TABLE special_sound (
    "index" INTEGER,
    name    TEXT,
    u       INTEGER DEFAULT 0,
    v       INTEGER DEFAULT 0,
    x1 INTEGER, y1 INTEGER,
    x2 INTEGER, y2 INTEGER,
    x3 INTEGER, y3 INTEGER,
    x4 INTEGER, y4 INTEGER
);
-- Each title's picture is 300 x 40 from (100, y); its clickable
-- quadrilateral runs past the picture on the right and stops above its foot.
INSERT INTO special_sound VALUES (1, 'BGM_TITLE', 0, 0, 100, 120, 420, 120, 420, 150, 100, 150);
INSERT INTO special_sound VALUES (2, 'BGM_DAILY', 0, 32, 100, 160, 420, 160, 420, 190, 100, 190);
INSERT INTO special_sound VALUES (3, 'BGM_NIGHT', 0, 64, 100, 200, 420, 200, 420, 230, 100, 230);

-- The voice gallery.
CREATE TABLE special_voice_menu (
    character_id INTEGER,
    vol_id       INTEGER,
    voice_id     INTEGER,
    voice        TEXT,
    title        TEXT DEFAULT ''
);
INSERT INTO special_voice_menu VALUES (0, 0, 0, 'A0001', 'おはよう');
INSERT INTO special_voice_menu VALUES (0, 0, 1, 'A0002', 'おやすみ');
INSERT INTO special_voice_menu VALUES (0, 0, 2, 'B0001', 'ただいま');
INSERT INTO special_voice_menu VALUES (0, 0, 3, 'C0001', 'いってきます');
INSERT INTO special_voice_menu VALUES (0, 0, 4, '0001', 'またね');
INSERT INTO special_voice_menu VALUES (0, 1, 0, 'A0002', 'おかえり');
INSERT INTO special_voice_menu VALUES (0, 1, 1, 'B0001', 'おつかれ');
INSERT INTO special_voice_menu VALUES (1, 0, 0, 'B0001', 'こんばんは');
INSERT INTO special_voice_menu VALUES (1, 0, 1, 'C0001', 'おつかれさま');

CREATE TABLE special_voice_vol (
    character_id INTEGER,
    vol_id       INTEGER,
    background   TEXT DEFAULT '',
    object_name  TEXT DEFAULT '',
    information  TEXT DEFAULT '',
    open_flags   TEXT DEFAULT '',
    face         INTEGER DEFAULT 1
);
INSERT INTO special_voice_vol VALUES (0, 0, 'bg_demo', 'girl', '朝のあいさつ', '', 1);
INSERT INTO special_voice_vol VALUES (0, 1, 'bg_demo', 'girl', '帰り道のひとこと', 'book01', 2);
INSERT INTO special_voice_vol VALUES (1, 0, 'bg_demo', 'friend', '夜のひとこと', 'クリア', 1);

CREATE TABLE special_voice_character (
    voice_name  TEXT,
    kind        INTEGER DEFAULT 0,
    time        INTEGER DEFAULT 0,
    layer       TEXT DEFAULT '',
    object_name TEXT DEFAULT '',
    face        INTEGER DEFAULT 1
);
-- "おはよう": the standing picture is set again at the start, then smiles
-- (face 2) a little later.
INSERT INTO special_voice_character VALUES ('A0001', 0, 0, '立ち絵中左', 'girl', 1);
INSERT INTO special_voice_character VALUES ('A0001', 1, 300, '', '', 2);

-- Links of the information page.
CREATE TABLE special_information (
    name TEXT,
    link TEXT
);
INSERT INTO special_information VALUES ('sp_info_web', 'https://example.com/');

-- Event-picture pages and their click regions.
CREATE TABLE eventgraphicclick_info (
    id            INTEGER PRIMARY KEY,
    eventname     TEXT,
    imagefile     TEXT,
    display_order INTEGER DEFAULT 0,
    x             INTEGER DEFAULT 0,
    y             INTEGER DEFAULT 0,
    width         INTEGER DEFAULT 1024,
    height        INTEGER DEFAULT 576
);
INSERT INTO eventgraphicclick_info (eventname, imagefile, display_order) VALUES ('ev01', 'ev01a.png', 0);
INSERT INTO eventgraphicclick_info (eventname, imagefile, display_order) VALUES ('ev01', 'ev01b.png', 1);
INSERT INTO eventgraphicclick_info (eventname, imagefile, display_order) VALUES ('ev02', 'ev02a.png', 0);

CREATE TABLE eventgraphicclick_rect (
    id            INTEGER PRIMARY KEY,
    event_name    TEXT,
    x             INTEGER,
    y             INTEGER,
    width         INTEGER,
    height        INTEGER,
    voice         TEXT DEFAULT '',
    display_order INTEGER DEFAULT 0
);
INSERT INTO eventgraphicclick_rect (event_name, x, y, width, height, voice, display_order)
    VALUES ('ev01', 400, 120, 200, 240, '0001', 0);

-- Sound effects that keep playing while a menu opens over the scenario.
CREATE TABLE parry_se (
    name TEXT
);
INSERT INTO parry_se VALUES ('se_rain');

CREATE INDEX bgm_scenename ON bgm (scenename);
CREATE INDEX andon_bgname ON andon (bgname);
CREATE INDEX tips_kanatype ON tips (kanatype, kana);
CREATE INDEX eventgraphicclick_info_event ON eventgraphicclick_info (eventname, display_order);
CREATE INDEX eventgraphicclick_rect_event ON eventgraphicclick_rect (event_name, display_order);
CREATE INDEX special_voice_character_voice ON special_voice_character (voice_name);

COMMIT;

-- The extras' own rows: the glossary's menu button, the gallery's pages of
-- two pictures, its slots on two character pages and its groups, and the
-- glossary terms of the first tab (eleven with the two above; the second
-- tab's three are with the screens' figures at the end).
INSERT INTO special_menu VALUES (7, 'sp_menu_word', 'WordScene', '');
INSERT INTO special_information VALUES ('sp_info_mail', 'https://example.org/support');
INSERT INTO eventgraphicclick_info (eventname, imagefile, display_order, x, y, width, height) VALUES
    ('ev10', 'ev10_left.png', 0, 0, 0, 1024, 576),
    ('ev10', 'ev10_right.png', 0, 1024, 0, 1024, 576),
    ('ev10', 'ev10_top.png', 1, 0, 0, 1024, 320),
    ('ev10', 'ev10_bottom.png', 1, 0, 320, 1024, 320);
INSERT INTO eventgraphicclick_rect (event_name, x, y, width, height, voice, display_order) VALUES
    ('ev10', 600, 200, 200, 160, 'A0001', 0),
    ('ev10', 1200, 200, 200, 160, 'A0002', 0),
    ('ev10', 100, 100, 200, 160, 'A0002', 1),
    ('ev01', 100, 300, 160, 160, 'A0002', 0),
    ('ev01', 300, 100, 200, 200, 'A0001', 1);
INSERT INTO special_eventgraphic VALUES ('ev10', 0, 0, 2);
INSERT INTO special_eventgraphic VALUES ('cg01_01', 0, 0, 3);
INSERT INTO special_eventgraphic VALUES ('cg01_02', 0, 0, 4);
INSERT INTO special_eventgraphic VALUES ('cg01_03', 0, 0, 5);
INSERT INTO special_eventgraphic VALUES ('cg01_04', 0, 0, 6);
INSERT INTO special_eventgraphic VALUES ('cg01_05', 0, 0, 7);
INSERT INTO special_eventgraphic VALUES ('cg01_06', 0, 0, 8);
INSERT INTO special_eventgraphic VALUES ('cg01_07', 0, 0, 9);
INSERT INTO special_eventgraphic VALUES ('cg01_08', 0, 0, 10);
INSERT INTO special_eventgraphic VALUES ('cg01_09', 0, 0, 11);
INSERT INTO special_eventgraphic VALUES ('cg01_10', 0, 0, 12);
INSERT INTO special_eventgraphic VALUES ('cg01_11', 0, 0, 13);
INSERT INTO eventgraphicclick_info (eventname, imagefile, display_order) VALUES
    ('cg01_01', 'ev02a.png', 0),
    ('cg01_02', 'ev02a.png', 0),
    ('cg01_03', 'ev02a.png', 0),
    ('cg01_04', 'ev02a.png', 0),
    ('cg01_05', 'ev02a.png', 0),
    ('cg01_06', 'ev02a.png', 0),
    ('cg01_07', 'ev02a.png', 0),
    ('cg01_08', 'ev02a.png', 0),
    ('cg01_09', 'ev02a.png', 0),
    ('cg01_10', 'ev02a.png', 0),
    ('cg01_11', 'ev02a.png', 0);
INSERT INTO systemvariable VALUES ('cg00_20', 0);
INSERT INTO systemvariable VALUES ('cg01_16', 0);
INSERT INTO systemvariable VALUES ('cg02_15', 0);
INSERT INTO systemvariable VALUES ('cg02_01', 0);
INSERT INTO systemvariable VALUES ('cg02_02', 0);
INSERT INTO systemvariable VALUES ('cg02_03', 0);
INSERT INTO systemvariable VALUES ('cg02_04', 0);
INSERT INTO systemvariable VALUES ('cg03_15', 0);
INSERT INTO systemvariable VALUES ('cg03_01', 0);
INSERT INTO systemvariable VALUES ('cg03_02', 0);
INSERT INTO systemvariable VALUES ('cg03_03', 0);
INSERT INTO systemvariable VALUES ('cg03_04', 0);
INSERT INTO systemvariable VALUES ('cg04_15', 0);
INSERT INTO systemvariable VALUES ('cg04_01', 0);
INSERT INTO systemvariable VALUES ('cg04_02', 0);
INSERT INTO systemvariable VALUES ('cg04_03', 0);
INSERT INTO systemvariable VALUES ('cg04_04', 0);
INSERT INTO systemvariable VALUES ('cg05_15', 0);
INSERT INTO systemvariable VALUES ('cg05_01', 0);
INSERT INTO systemvariable VALUES ('cg05_02', 0);
INSERT INTO systemvariable VALUES ('cg05_03', 0);
INSERT INTO systemvariable VALUES ('cg05_04', 0);
INSERT INTO systemvariable VALUES ('cg06_15', 0);
INSERT INTO systemvariable VALUES ('cg06_01', 0);
INSERT INTO systemvariable VALUES ('cg06_02', 0);
INSERT INTO systemvariable VALUES ('cg06_03', 0);
INSERT INTO systemvariable VALUES ('cg06_04', 0);
INSERT INTO tips VALUES (10, 0, 'いど', '井戸', '地下水をくみ上げるための穴。', 'tips_10', '');
INSERT INTO tips VALUES (11, 0, 'うちわ', '団扇', 'あおいで風を起こす道具。', 'tips_11', '');
INSERT INTO tips VALUES (12, 0, 'えんがわ', '縁側', '家の外側に沿った板敷きの通路。', 'tips_12', '');
INSERT INTO tips VALUES (13, 0, 'おけ', '桶', '水などを入れる木の入れ物。', 'tips_13', '');
INSERT INTO tips VALUES (14, 0, 'かや', '蚊帳', '蚊を防ぐために吊る網。', 'tips_14', '');
INSERT INTO tips VALUES (15, 0, 'きせる', '煙管', '刻みたばこを吸う道具。', 'tips_15', '');
INSERT INTO tips VALUES (16, 0, 'くし', '櫛', '髪をとかす道具。', 'tips_16', '');
INSERT INTO tips VALUES (17, 0, 'けやき', '欅', '大きく育つ落葉樹。', 'tips_17', '');
INSERT INTO tips VALUES (18, 0, 'こたつ', '炬燵', '布団をかけた暖房具。', 'tips_18', '');

-- The glossary's second tab has words of its own.
INSERT INTO tips VALUES (20, 1, 'しおり', '栞', '読みかけの本にはさむ目印。', 'tips_20', '');
INSERT INTO tips VALUES (21, 1, 'すだれ', '簾', '細く割った竹を編んだ日よけ。', 'tips_21', '');
INSERT INTO tips VALUES (22, 1, 'せんす', '扇子', '折りたたみのできる扇。', 'tips_22', '');
