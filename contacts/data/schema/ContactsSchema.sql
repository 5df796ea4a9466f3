-- The contacts database: every table and index. The template databases are made
-- from this text; the program itself creates none of these tables.
--
-- Declared types, read back by the dataset layer with PRAGMA table_info:
--   NVARCHAR(N)  Unicode text of at most N characters
--   VARCHAR(N)   8-bit text of at most N characters (codes, numbers, coordinates)
--   INTEGER      signed 32-bit integer; empty (NULL) unless NOT NULL
--   DATETIME     date and time as ISO-8601 text "yyyy-MM-ddTHH:mm:ss.zzz"
--   BLOB         byte block (PNG pictures, note documents)
--   NOT NULL     required: a row cannot be posted with the column empty
--
-- "id INTEGER PRIMARY KEY AUTOINCREMENT" of every table is the primary index
-- named C_PK$id. SQLite keeps it as the rowid and stores no index of that name;
-- AUTOINCREMENT keeps new ids rising past deleted ones.
--
-- Columns ending in _id refer to the id of another table. Nothing here
-- enforces them: the program clears or deletes dependent rows itself.
--
-- Calculated and lookup fields are not columns; the datasets add them.

CREATE TABLE contacts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(20) NOT NULL,
    middlename NVARCHAR(20),
    lastname NVARCHAR(30),
    nickname NVARCHAR(10),
    picture BLOB,
    "desc" NVARCHAR(100),
    birthday DATETIME,
    hobby NVARCHAR(10),
    initials NVARCHAR(5),
    gender NVARCHAR(10),
    company_id INTEGER,
    job_title NVARCHAR(30),
    proffesion NVARCHAR(30),
    title NVARCHAR(10),
    spouse NVARCHAR(20)
);
CREATE INDEX IDX_CONTACTS_ID ON contacts (id);
CREATE INDEX IDX_CONTACTS_NAME ON contacts (name);
CREATE INDEX IDX_CONTACTS_LASTNAME ON contacts (lastname);
CREATE INDEX IDX_CONTACTS_NAME_LASTNAME ON contacts (name, lastname);
CREATE INDEX IDX_CONTACTS_LASTNAME_NAME ON contacts (lastname, name);
CREATE INDEX IDX_CONTACTS_MIDDLENAME ON contacts (middlename);
CREATE INDEX IDX_CONTACTS_NICKNAME ON contacts (nickname);

CREATE TABLE companies (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL
);
CREATE INDEX IDX_COMPANIES_ID ON companies (id);
CREATE INDEX IDX_COMPANIES_NAME ON companies (name);

-- phone_code: the international dialling code without the plus sign;
-- short_code: the country code that the options' CountryShortCode names.
CREATE TABLE countries (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL,
    phone_code VARCHAR(5) NOT NULL,
    short_code VARCHAR(5) NOT NULL,
    flag_big BLOB,
    flag_small BLOB
);
CREATE INDEX IDX_COUNTRIES_NAME ON countries (name);
CREATE INDEX IDX_COUNTRIES_SHORT_CODE ON countries (short_code);
CREATE INDEX IDX_COUNTRIES_PHONE_CODE ON countries (phone_code);
CREATE INDEX IDX_COUNTRIES_ID ON countries (id);

-- phone_code: the area code of the state's cities that have none of their own.
CREATE TABLE states_areas (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL,
    phone_code VARCHAR(5),
    country_id INTEGER
);
CREATE INDEX IDX_STATES_AREAS_ID ON states_areas (id);
CREATE INDEX IDX_STATES_AREAS_NAME ON states_areas (name);
CREATE INDEX IDX_STATES_AREAS_PHONE_CODE ON states_areas (phone_code);

CREATE TABLE cities (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50) NOT NULL,
    phone_code VARCHAR(5),
    licence_plates VARCHAR(5),
    zip_code VARCHAR(10),
    country_id INTEGER,
    state_area_id INTEGER
);
CREATE INDEX IDX_CITIES_ID ON cities (id);
CREATE INDEX IDX_CITIES_NAME ON cities (name);
CREATE INDEX IDX_CITIES_PHONE_CODE ON cities (phone_code);
CREATE INDEX IDX_CITIES_ZIP_CODE ON cities (zip_code);

-- number: without country and area code; those come from city_id and country_id.
CREATE TABLE phone_numbers (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    number VARCHAR(30) NOT NULL,
    extension VARCHAR(5),
    contact_id INTEGER,
    city_id INTEGER,
    country_id INTEGER,
    item_type_id INTEGER,
    phone_type_id INTEGER
);
CREATE INDEX IDX_PHONE_NUMBERS_ID ON phone_numbers (id);
CREATE INDEX IDX_PHONE_NUMBERS_NUMBER ON phone_numbers (number);
CREATE INDEX IDX_PHONE_NUMBERS_CONTACT ON phone_numbers (contact_id);

-- E-mail, web and FTP addresses.
CREATE TABLE netstuff (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    netitem NVARCHAR(200) NOT NULL,
    contact_id INTEGER,
    item_type_id INTEGER,
    netstuff_type_id INTEGER
);
CREATE INDEX IDX_NETSTUFF_ID ON netstuff (id);
CREATE INDEX IDX_NETSTUFF_NETITEM ON netstuff (netitem);
CREATE INDEX IDX_NETSTUFF_CONTACT ON netstuff (contact_id);

CREATE TABLE addresses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    street NVARCHAR(200) NOT NULL,
    street_no VARCHAR(5),
    country_id INTEGER,
    state_area_id INTEGER,
    city_id INTEGER,
    contact_id INTEGER,
    item_type_id INTEGER,
    gps_latitude VARCHAR(20),
    gps_longitude VARCHAR(20)
);
CREATE INDEX IDX_ADDRESSES_ID ON addresses (id);
CREATE INDEX IDX_ADDRESSES_STREET ON addresses (STREET);
CREATE INDEX IDX_ADDRESSES_CONTACT ON addresses (contact_id);

-- note: the note editor's document; tag: stored, never interpreted.
CREATE TABLE contact_notes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    note BLOB,
    name NVARCHAR(100),
    contact_id INTEGER,
    tag INTEGER,
    timestamp DATETIME
);
CREATE INDEX IDX_CONTACT_NOTES_ID ON contact_notes (id);
CREATE INDEX IDX_CONTACT_NOTES_TIMESTAMP ON contact_notes (timestamp);
CREATE INDEX IDX_CONTACT_NOTES_CONTACT ON contact_notes (contact_id);

-- The tags.
CREATE TABLE contact_categories (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(30) NOT NULL,
    "desc" NVARCHAR(60),
    picture_id INTEGER
);
CREATE INDEX IDX_CONTACT_CATEGORIES_ID ON contact_categories (id);
CREATE INDEX IDX_CONTACT_CATEGORIES_NAME ON contact_categories (name);

-- Which person carries which tag. The same pair may occur twice.
CREATE TABLE contact_categories_combo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    contact_id INTEGER NOT NULL,
    category_id INTEGER NOT NULL
);
CREATE INDEX IDX_CONTACT_CATEGORIES_COMBO_CONTACT ON contact_categories_combo (contact_id);
CREATE INDEX IDX_CONTACT_CATEGORIES_COMBO_CATEGORY ON contact_categories_combo (category_id);

-- The three type tables share one layout; picture is a PNG shown at 16 by 16.
CREATE TABLE item_types (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(10) NOT NULL,
    "desc" NVARCHAR(30),
    picture BLOB
);
CREATE INDEX IDX_ITEM_TYPES_ID ON item_types (id);
CREATE INDEX IDX_ITEM_TYPES_NAME ON item_types (name);

CREATE TABLE phone_types (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(10) NOT NULL,
    "desc" NVARCHAR(30),
    picture BLOB
);
CREATE INDEX IDX_PHONE_TYPES_ID ON phone_types (id);
CREATE INDEX IDX_PHONE_TYPES_NAME ON phone_types (name);

CREATE TABLE netstuff_types (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(10) NOT NULL,
    "desc" NVARCHAR(30),
    picture BLOB
);
CREATE INDEX IDX_NETSTUFF_TYPES_ID ON netstuff_types (id);
CREATE INDEX IDX_NETSTUFF_TYPES_NAME ON netstuff_types (name);

-- Pictures that tags can show (PNG).
CREATE TABLE contact_category_pictures (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(10) NOT NULL,
    picture BLOB
);
CREATE INDEX IDX_CONTACT_CATEGORY_PICTURES_ID ON contact_category_pictures (id);

-- The search cache: one row per (person, number) and one per person without
-- numbers, rebuilt whole by the program. Column order matters to its readers.
CREATE TABLE fulltextsearch (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name NVARCHAR(50),
    number VARCHAR(30),
    fullnumber VARCHAR(50),
    country_code VARCHAR(5),
    area_code VARCHAR(5),
    item_type_picture BLOB,
    phone_type_picture BLOB,
    contact_id INTEGER,
    company_id INTEGER,
    number_id INTEGER,
    item_type_id INTEGER,
    phone_type_id INTEGER
);
