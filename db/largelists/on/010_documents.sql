-- Large-list mode for documents: a table copy of view_headers that lists and counts read
-- instead of the view, kept current by triggers on doc_headers.

DROP TABLE IF EXISTS doc_headers_view;
DROP TRIGGER IF EXISTS CustomAddHeader;
DROP TRIGGER IF EXISTS CustomUpdateHeader;
DROP TRIGGER IF EXISTS CustomDelHeaders;

CREATE TABLE doc_headers_view ENGINE=InnoDB AS SELECT * FROM view_headers;
ALTER TABLE doc_headers_view
    ADD PRIMARY KEY (ID),
    ADD UNIQUE KEY ux_doc_number (BUSINESS_YEAR, DOC_TYPE, DOC_ID),
    ADD KEY ix_status (STATUS),
    ADD KEY ix_doc_time (DOC_TIME),
    ADD KEY ix_doc_date_entry (DOC_DATE_ENTRY);

CREATE TRIGGER CustomAddHeader AFTER INSERT ON doc_headers FOR EACH ROW
    REPLACE INTO doc_headers_view SELECT * FROM view_headers WHERE ID = NEW.ID;
CREATE TRIGGER CustomUpdateHeader AFTER UPDATE ON doc_headers FOR EACH ROW
    REPLACE INTO doc_headers_view SELECT * FROM view_headers WHERE ID = NEW.ID;
CREATE TRIGGER CustomDelHeaders BEFORE DELETE ON doc_headers FOR EACH ROW
    DELETE FROM doc_headers_view WHERE ID = OLD.ID;

INSERT INTO vars (`VAR`, `VALUE`) VALUES ('LARGE_DOCUMENTS_LIST', '1') ON DUPLICATE KEY UPDATE `VALUE` = '1';
