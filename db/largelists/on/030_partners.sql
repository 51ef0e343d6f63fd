-- Large-list mode for partners: a table copy of view_partners, kept current by triggers on
-- partners.

DROP TABLE IF EXISTS partners_view;
DROP TRIGGER IF EXISTS CustomAddPartner;
DROP TRIGGER IF EXISTS CustomUpdatePartner;
DROP TRIGGER IF EXISTS CustomDelPartners;

CREATE TABLE partners_view ENGINE=InnoDB AS SELECT * FROM view_partners;
ALTER TABLE partners_view
    ADD PRIMARY KEY (ID),
    ADD KEY ix_zip (ZIP),
    ADD KEY ix_id_accounting (ID_ACCOUNTING),
    ADD KEY ix_id_extra (ID_EXTRA),
    ADD KEY ix_partner_group (PARTNER_GROUP);

CREATE TRIGGER CustomAddPartner AFTER INSERT ON partners FOR EACH ROW
    REPLACE INTO partners_view SELECT * FROM view_partners WHERE ID = NEW.ID;
CREATE TRIGGER CustomUpdatePartner AFTER UPDATE ON partners FOR EACH ROW
    REPLACE INTO partners_view SELECT * FROM view_partners WHERE ID = NEW.ID;
CREATE TRIGGER CustomDelPartners BEFORE DELETE ON partners FOR EACH ROW
    DELETE FROM partners_view WHERE ID = OLD.ID;

INSERT INTO vars (`VAR`, `VALUE`) VALUES ('LARGE_PARTNERS_LIST', '1') ON DUPLICATE KEY UPDATE `VALUE` = '1';
