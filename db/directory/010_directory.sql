-- Application directory: which database server serves an application's database for a
-- user. Tills ask it at every connect (view_env_apps) before they open the shared database.

CREATE TABLE environments (
    ID INT NOT NULL AUTO_INCREMENT,
    NAME VARCHAR(64) NOT NULL,
    SERVER VARCHAR(255) NOT NULL,
    PORT INT NOT NULL DEFAULT 3306,
    NOTES VARCHAR(255) NULL,
    PRIMARY KEY (ID),
    UNIQUE KEY ux_environment_name (NAME)
) ENGINE=InnoDB;

-- One row per application database (and, optionally, per database user). An empty DB_USER
-- is the entry for every user of that database.
CREATE TABLE env_apps (
    ID INT NOT NULL AUTO_INCREMENT,
    APP_ID VARCHAR(64) NOT NULL,
    DB_NAME VARCHAR(64) NOT NULL,
    DB_USER VARCHAR(64) NOT NULL DEFAULT '',
    DB_PASS VARCHAR(255) NOT NULL DEFAULT '',
    ENV_ID INT NOT NULL,
    IS_ACTIVE CHAR(1) NOT NULL DEFAULT '1',
    PRIMARY KEY (ID),
    UNIQUE KEY ux_env_app (APP_ID, DB_NAME, DB_USER),
    KEY ix_env_app_env (ENV_ID)
) ENGINE=InnoDB;

CREATE VIEW view_env_apps AS
SELECT a.APP_ID AS AppId, a.DB_NAME AS DB, a.DB_USER AS `User`, a.DB_PASS AS Pass,
       e.SERVER AS Server, e.PORT AS Port, e.NAME AS Environment
FROM env_apps a
JOIN environments e ON e.ID = a.ENV_ID
WHERE a.IS_ACTIVE = '1';
