-- The catalogue database. Every table has an increasing integer key PKey (a new row's key is
-- larger than every earlier one); a column that refers to another table is named after it with
-- "Key" (0 = none). Text compares without regard to case. Dates are ISO text
-- "YYYY-MM-DD HH:MM:SS" in DATETIME columns. Photos are the bytes of JPEG files.

-- The database password, recorded as a digest; a connection that brings another one is refused.
CREATE TABLE DbLock (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Password TEXT NOT NULL
);

-- Lookup lists: a key and a name named like the table.
CREATE TABLE Category (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Category TEXT COLLATE NOCASE
);
CREATE TABLE Location (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Location TEXT COLLATE NOCASE
);
CREATE TABLE Destination (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Destination TEXT COLLATE NOCASE
);
CREATE TABLE Weather (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Weather TEXT COLLATE NOCASE
);
CREATE TABLE Temperature (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Temperature TEXT COLLATE NOCASE
);

-- One row per garment. Category and Location hold copies of the names chosen when it was saved.
CREATE TABLE Cloth (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Cloth TEXT COLLATE NOCASE,
    Category TEXT COLLATE NOCASE,
    Location TEXT COLLATE NOCASE,
    CategoryKey INTEGER DEFAULT 0,
    LocationKey INTEGER DEFAULT 0,
    Cost DOUBLE DEFAULT 0,
    DateBuy DATETIME,
    Comments TEXT COLLATE NOCASE,
    Photo BLOB
);
-- The garment list's columns: the list reads this index alone instead of every row's first page,
-- which the photo mostly fills (some 4 KB per garment).
CREATE INDEX ClothList ON Cloth (PKey, Cloth, CategoryKey, LocationKey);
-- Every garment's cost, for the wear figures: read from this index rather than from the rows.
CREATE INDEX ClothCost ON Cloth (Cost);

-- The high-resolution picture of a garment, apart from Cloth so that lists never read it: the whole
-- photo upright, its long side at most 1600 px, as JPEG bytes (CutOut = 0), or the garment cut out
-- of its background as PNG bytes with transparency (CutOut = 1). Width and Height are its pixels.
CREATE TABLE ClothImage (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    ClothKey INTEGER NOT NULL UNIQUE,
    Image BLOB,
    Width INTEGER DEFAULT 0,
    Height INTEGER DEFAULT 0,
    CutOut INTEGER DEFAULT 0
);

-- The photo a cut-out was made from (its ClothImage row then has CutOut = 1), kept so that "Restore
-- original" can bring it back: JPEG bytes as in ClothImage. No row for a garment not cut out.
CREATE TABLE ClothImageOriginal (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    ClothKey INTEGER NOT NULL UNIQUE,
    Image BLOB,
    Width INTEGER DEFAULT 0,
    Height INTEGER DEFAULT 0
);

-- One row per clothing set.
CREATE TABLE Kit (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    Kit TEXT COLLATE NOCASE,
    DestinationKey INTEGER DEFAULT 0,
    WeatherKey INTEGER DEFAULT 0,
    TemperatureKey INTEGER DEFAULT 0,
    Comments TEXT COLLATE NOCASE
);

-- One row per garment placed in a set, with its picture's place on the canvas (twips).
-- The key comes first: copying a set's rows copies the fields after it by position.
CREATE TABLE KitSet (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    KitKey INTEGER DEFAULT 0,
    Component INTEGER DEFAULT 0,
    iTop INTEGER DEFAULT 0 NOT NULL,
    iLeft INTEGER DEFAULT 0 NOT NULL,
    iHeight INTEGER DEFAULT 0 NOT NULL,
    iWidth INTEGER DEFAULT 0 NOT NULL
);
-- A set's rows by KitKey, in the order they were written (the rowid follows the key, and the
-- component query has no ORDER BY, so the index must not sort them by garment); a garment's sets
-- by Component, covering KitKey so the counts per garment read that index alone.
CREATE INDEX KitSetKitKey ON KitSet (KitKey);
CREATE INDEX KitSetComponent ON KitSet (Component, KitKey);

-- The wear log: one row per date a set was worn. The date is the second column (the wear-log
-- grid shows column 1 and hides the others).
CREATE TABLE KitUsing (
    PKey INTEGER PRIMARY KEY AUTOINCREMENT,
    DateUsing DATETIME,
    KitKey INTEGER DEFAULT 0
);
CREATE INDEX KitUsingKitKeyDate ON KitUsing (KitKey, DateUsing);

-- Per garment: the number of sets that contain it. Rows of a set that is gone (left by an earlier
-- version, which deleted only the set's own row) do not count.
CREATE VIEW CountSets AS
SELECT KitSet.Component AS Component, COUNT(DISTINCT KitSet.KitKey) AS CountSets
FROM KitSet JOIN Kit ON Kit.PKey = KitSet.KitKey
GROUP BY KitSet.Component;

-- Per garment: the number of wear-log entries of the sets that contain it. A set that holds the
-- same garment twice counts its entries once; two sets worn on one date count twice. Sets that are
-- gone do not count.
CREATE VIEW CountUsing AS
SELECT Pairs.Component AS Component, SUM(Worn.Entries) AS CountUsing
FROM (SELECT DISTINCT KitSet.KitKey AS KitKey, KitSet.Component AS Component
      FROM KitSet JOIN Kit ON Kit.PKey = KitSet.KitKey) AS Pairs
JOIN (SELECT KitKey, COUNT(*) AS Entries FROM KitUsing GROUP BY KitKey) AS Worn
    ON Worn.KitKey = Pairs.KitKey
GROUP BY Pairs.Component;
