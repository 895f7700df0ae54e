-- The demo game's save database template ("savedata.qved"), built at build
-- time. On the first run the engine publishes a copy into the player's save
-- folder and uses that copy read-write from then on; the template itself is
-- never written. The engine creates no table and inserts no "systemdata"
-- row, so both come from here.
PRAGMA page_size = 4096;

BEGIN;

-- One row per play state: player slots 0-99, quick saves 100-200, backlog
-- return points from 500. Written positionally: exactly these seventeen
-- columns, in this order.
CREATE TABLE playdata (
    id           INTEGER PRIMARY KEY,
    version      INTEGER DEFAULT 0,
    scriptfile   TEXT DEFAULT '',
    scriptline   INTEGER DEFAULT 0,
    savedate     TEXT DEFAULT '',
    reserveb     INTEGER DEFAULT 0,
    reservea     INTEGER DEFAULT 0,
    familyname   TEXT DEFAULT '',
    givenname    TEXT DEFAULT '',
    reservec     INTEGER DEFAULT 0,
    reserved     INTEGER DEFAULT 0,
    eventgraphic TEXT DEFAULT '',
    jumplock     INTEGER DEFAULT 0,
    ifresult     INTEGER DEFAULT 0,
    day          INTEGER DEFAULT 0,
    route        INTEGER DEFAULT 0,
    textboxname  TEXT DEFAULT ''
);

CREATE TABLE playvariable (
    playdata_id INTEGER,
    name        TEXT,
    value       INTEGER DEFAULT 0
);

CREATE TABLE objectdata (
    id               INTEGER PRIMARY KEY,
    playdata_id      INTEGER,
    layer            INTEGER,
    type             TEXT,
    name             TEXT,
    alpha            INTEGER DEFAULT 255,
    x                INTEGER DEFAULT 0,
    y                INTEGER DEFAULT 0,
    faceindex        INTEGER DEFAULT 0,
    cheekindex       INTEGER DEFAULT 0,
    cheekvisible     INTEGER DEFAULT 0,
    offsetx          INTEGER DEFAULT 0,
    offsety          INTEGER DEFAULT 0,
    colorlefttop     INTEGER DEFAULT 4294967295,
    colorleftbottom  INTEGER DEFAULT 4294967295,
    colorrighttop    INTEGER DEFAULT 4294967295,
    colorrightbottom INTEGER DEFAULT 4294967295
);

CREATE TABLE accessorydata (
    playdata_id   INTEGER,
    objectdata_id INTEGER,
    jumpfile      TEXT DEFAULT '',
    jumpblock     TEXT DEFAULT '',
    movex         REAL DEFAULT 0,
    movey         REAL DEFAULT 0,
    startx        INTEGER DEFAULT 0,
    starty        INTEGER DEFAULT 0
);

CREATE TABLE animationdata (
    id               INTEGER PRIMARY KEY,
    playdata_id      INTEGER,
    layer            INTEGER,
    name             TEXT,
    visible          INTEGER DEFAULT 1,
    loop             INTEGER DEFAULT 0,
    play             INTEGER DEFAULT 0,
    objectdata_id    INTEGER,
    animindex        INTEGER DEFAULT 0,
    upper            INTEGER DEFAULT 0,
    colorlefttop     INTEGER DEFAULT 4294967295,
    colorleftbottom  INTEGER DEFAULT 4294967295,
    colorrighttop    INTEGER DEFAULT 4294967295,
    colorrightbottom INTEGER DEFAULT 4294967295
);

CREATE TABLE sounddata (
    playdata_id INTEGER,
    filename    TEXT,
    type        INTEGER,
    loop        INTEGER DEFAULT 0,
    is_pause    INTEGER DEFAULT 0
);

CREATE TABLE effectdata (
    id          INTEGER PRIMARY KEY,
    playdata_id INTEGER,
    position    TEXT DEFAULT '',
    classname   TEXT,
    argument    TEXT DEFAULT ''
);

CREATE TABLE waitingcommand (
    playdata_id  INTEGER,
    commandorder INTEGER,
    time         INTEGER DEFAULT 0,
    name         TEXT,
    argument     TEXT DEFAULT ''
);

-- The player's options; row 0 only. Read by position: keep this order.
CREATE TABLE systemdata (
    id                 INTEGER PRIMARY KEY,
    version            INTEGER DEFAULT 0,
    lastsaveid         INTEGER DEFAULT 0,
    lastquicksaveid    INTEGER DEFAULT 0,
    messagespeed       INTEGER DEFAULT 2,
    automodespeed      INTEGER DEFAULT 1,
    skipmode           INTEGER DEFAULT 0,
    jumpmode           INTEGER DEFAULT 1,
    selectstop         INTEGER DEFAULT 1,
    fullscreen         INTEGER DEFAULT 0,
    heroinefacevisible INTEGER DEFAULT 1,
    cursorautomode     INTEGER DEFAULT 0,
    designcursor       INTEGER DEFAULT 0,
    screenfade         INTEGER DEFAULT 1,
    bgmvolume          INTEGER DEFAULT 3,
    sevolume           INTEGER DEFAULT 3,
    voicevolume        INTEGER DEFAULT 3,
    voicebgmcontrol    INTEGER DEFAULT 1
);
INSERT INTO systemdata VALUES (0, 0, 0, 0, 2, 1, 0, 1, 1, 0, 1, 0, 0, 1, 3, 3, 3, 1);

-- Per-character voice switches; the engine only updates these rows.
CREATE TABLE charactervoicedata (
    name TEXT,
    play INTEGER DEFAULT 1
);
INSERT INTO charactervoicedata VALUES ('葵', 1);
INSERT INTO charactervoicedata VALUES ('澪', 1);
INSERT INTO charactervoicedata VALUES ('Other', 1);

CREATE TABLE systemvariable (
    name  TEXT,
    value INTEGER DEFAULT 0
);

CREATE TABLE keyvalue (
    key   TEXT,
    value TEXT DEFAULT ''
);

CREATE TABLE alreadyreaddata (
    scriptfile TEXT,
    scriptline INTEGER,
    value      INTEGER DEFAULT 0
);

-- Every play-state table is read and deleted per playdata id.
CREATE INDEX playvariable_playdata ON playvariable (playdata_id);
CREATE INDEX objectdata_playdata ON objectdata (playdata_id);
CREATE INDEX accessorydata_playdata ON accessorydata (playdata_id, objectdata_id);
CREATE INDEX animationdata_playdata ON animationdata (playdata_id, objectdata_id);
CREATE INDEX sounddata_playdata ON sounddata (playdata_id);
CREATE INDEX effectdata_playdata ON effectdata (playdata_id);
CREATE INDEX waitingcommand_playdata ON waitingcommand (playdata_id, commandorder);

COMMIT;
