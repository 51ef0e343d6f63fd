-- Stored routines the till calls. Each file is sent as one batch, so bodies need no
-- client-side delimiter.

-- The business year the stock figures are kept for: the BUSINESS_YEAR variable, or the
-- calendar year when it is unset.
CREATE FUNCTION StockBusinessYear() RETURNS INT
READS SQL DATA
BEGIN
    DECLARE yearText VARCHAR(20);
    SELECT TRIM(`VALUE`) INTO yearText FROM vars WHERE `VAR` = 'BUSINESS_YEAR' LIMIT 1;
    IF yearText IS NULL OR yearText NOT REGEXP '^[0-9]{4}$' THEN
        RETURN YEAR(CURDATE());
    END IF;
    RETURN CAST(yearText AS UNSIGNED);
END;

-- Own stock of a product by the stock-history rule: the year's lines in date, time and line
-- order; an inventory line (type 92) sets the running quantity, consignment lines leave it
-- alone, every other line adds QTY x FACTOR x the type's sign (0 for services).
-- The second argument names a document to leave out (0 = none), which is how a document's
-- lines are taken out of the stock before it is deleted or rewritten.
CREATE FUNCTION GetProductStock(pProdId INT, pSkipHeaderId INT) RETURNS DECIMAL(18,4)
READS SQL DATA
BEGIN
    DECLARE done INT DEFAULT 0;
    DECLARE stockYear INT DEFAULT StockBusinessYear();
    DECLARE lineType INT;
    DECLARE lineProps TEXT;
    DECLARE lineCount DECIMAL(18,4);
    DECLARE own DECIMAL(18,4) DEFAULT 0;
    DECLARE isService CHAR(1) DEFAULT '0';
    DECLARE history CURSOR FOR
        SELECT h.DOC_TYPE, COALESCE(t.PROPERTIES, ''),
               i.QTY * i.FACTOR * CASE t.STOCK_INFLUENCE WHEN '-' THEN -1 WHEN '0' THEN 0 ELSE 1 END
        FROM doc_items i
        JOIN doc_headers h ON h.ID = i.HEADER_ID
        LEFT JOIN type_document t ON t.ID = h.DOC_TYPE
        WHERE i.PRODUCT_ID = pProdId
          AND h.ID <> COALESCE(pSkipHeaderId, 0)
          AND (h.BUSINESS_YEAR = stockYear
               OR (h.BUSINESS_YEAR = stockYear - 1
                   AND (h.DOC_TYPE = 92 OR LOCATE('NEW_BUSINESS_YEAR', COALESCE(t.PROPERTIES, '')) > 0)))
        ORDER BY CAST(h.DATE_ENTRY AS DATE), h.DOC_TIME, h.ID, i.IDX;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;

    SELECT COALESCE(MAX(IS_SERVICE), '0') INTO isService FROM products WHERE ID = pProdId;
    IF isService = '1' THEN
        RETURN 0;
    END IF;
    OPEN history;
    walk: LOOP
        FETCH history INTO lineType, lineProps, lineCount;
        IF done THEN
            LEAVE walk;
        END IF;
        IF lineType = 92 THEN
            SET own = lineCount;
        ELSEIF LOCATE('KONSIG_', lineProps) = 0 THEN
            SET own = own + lineCount;
        END IF;
    END LOOP;
    CLOSE history;
    RETURN own;
END;

-- Consignment quantity of a product: the lines of types with the given token
-- ("KONSIG_FROM" or "KONSIG_TO") of this business year plus those of all earlier years,
-- where inventories (92) and consignment openings (94) do not count.
CREATE FUNCTION StockKonsigQuantity(pProdId INT, pToken VARCHAR(20), pSkipHeaderId INT)
RETURNS DECIMAL(18,4)
READS SQL DATA
BEGIN
    DECLARE stockYear INT DEFAULT StockBusinessYear();
    DECLARE total DECIMAL(18,4);
    IF (SELECT COALESCE(MAX(IS_SERVICE), '0') FROM products WHERE ID = pProdId) = '1' THEN
        RETURN 0;
    END IF;
    SELECT COALESCE(SUM(i.QTY * i.FACTOR * CASE t.STOCK_INFLUENCE WHEN '-' THEN -1 WHEN '0' THEN 0 ELSE 1 END), 0)
      INTO total
    FROM doc_items i
    JOIN doc_headers h ON h.ID = i.HEADER_ID
    JOIN type_document t ON t.ID = h.DOC_TYPE
    WHERE i.PRODUCT_ID = pProdId
      AND h.ID <> COALESCE(pSkipHeaderId, 0)
      AND LOCATE(pToken, COALESCE(t.PROPERTIES, '')) > 0
      AND (h.BUSINESS_YEAR = stockYear
           OR (h.BUSINESS_YEAR < stockYear AND h.DOC_TYPE NOT IN (92, 94)));
    RETURN total;
END;

-- Writes the stock row of one product from its history (leaving out one document when
-- asked); consignment quantities only when the document concerned is a consignment one.
CREATE PROCEDURE StockRecalcProduct(pProdId INT, pSkipHeaderId INT, pKonsig INT)
MODIFIES SQL DATA
BEGIN
    DECLARE own DECIMAL(18,4) DEFAULT GetProductStock(pProdId, pSkipHeaderId);
    IF pKonsig = 1 THEN
        INSERT INTO product_stock (PROD_ID, STOCK, KONSIG_FROM, KONSIG_TO)
        VALUES (pProdId, own, StockKonsigQuantity(pProdId, 'KONSIG_FROM', pSkipHeaderId),
                StockKonsigQuantity(pProdId, 'KONSIG_TO', pSkipHeaderId))
        ON DUPLICATE KEY UPDATE STOCK = VALUES(STOCK), KONSIG_FROM = VALUES(KONSIG_FROM),
                                KONSIG_TO = VALUES(KONSIG_TO);
    ELSE
        INSERT INTO product_stock (PROD_ID, STOCK) VALUES (pProdId, own)
        ON DUPLICATE KEY UPDATE STOCK = VALUES(STOCK);
    END IF;
END;

-- Brings the stock of every product on a document up to date after the document was
-- saved. The inventory date is accepted for the callers' sake: the inventory lines (type 92)
-- in the history already restart the count.
CREATE PROCEDURE RecalcDocStock(pDocId INT, pRecalcKonsig VARCHAR(5), pInveDate VARCHAR(30))
MODIFIES SQL DATA
BEGIN
    DECLARE done INT DEFAULT 0;
    DECLARE productId INT;
    DECLARE docProducts CURSOR FOR
        SELECT DISTINCT i.PRODUCT_ID FROM doc_items i JOIN products p ON p.ID = i.PRODUCT_ID
        WHERE i.HEADER_ID = pDocId;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
    OPEN docProducts;
    walk: LOOP
        FETCH docProducts INTO productId;
        IF done THEN
            LEAVE walk;
        END IF;
        CALL StockRecalcProduct(productId, 0, IF(TRIM(pRecalcKonsig) = '1', 1, 0));
    END LOOP;
    CLOSE docProducts;
END;

-- Takes a document's lines out of the stock of its products (before it is deleted or
-- rewritten): each product's stock is recounted without that document.
CREATE PROCEDURE RemoveDocFromStock(pDocId INT, pKonsig INT)
MODIFIES SQL DATA
BEGIN
    DECLARE done INT DEFAULT 0;
    DECLARE productId INT;
    DECLARE docProducts CURSOR FOR
        SELECT DISTINCT i.PRODUCT_ID FROM doc_items i JOIN products p ON p.ID = i.PRODUCT_ID
        WHERE i.HEADER_ID = pDocId;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
    OPEN docProducts;
    walk: LOOP
        FETCH docProducts INTO productId;
        IF done THEN
            LEAVE walk;
        END IF;
        CALL StockRecalcProduct(productId, pDocId, IF(pKonsig = 1, 1, 0));
    END LOOP;
    CLOSE docProducts;
END;

-- Draws the next fiscal invoice number of a premises and device in a business year. The
-- counter row is locked by the update, so two tills never draw the same number. A counter
-- that does not exist yet starts after the highest number already on the year's documents.
CREATE FUNCTION GetNextDocFursId(pYear VARCHAR(10), pPremise VARCHAR(20), pDevice VARCHAR(20))
RETURNS INT
MODIFIES SQL DATA
BEGIN
    DECLARE counterYear VARCHAR(4) DEFAULT IF(TRIM(COALESCE(pYear, '')) REGEXP '^[0-9]{4}$',
                                            TRIM(pYear), CAST(YEAR(CURDATE()) AS CHAR));
    DECLARE prefix VARCHAR(64) DEFAULT CONCAT(pPremise, '-', pDevice, '-');
    DECLARE issued INT DEFAULT 0;
    DECLARE nextNumber INT;
    IF NOT EXISTS (SELECT 1 FROM tax_counters
                   WHERE BUSINESS_YEAR = counterYear AND PREMISE_ID = pPremise AND DEVICE_ID = pDevice) THEN
        SELECT COALESCE(MAX(CAST(SUBSTRING(FURS_ID, CHAR_LENGTH(prefix) + 1) AS UNSIGNED)), 0)
          INTO issued
        FROM doc_headers
        WHERE BUSINESS_YEAR = counterYear AND FURS_ID LIKE CONCAT(prefix, '%')
          AND SUBSTRING(FURS_ID, CHAR_LENGTH(prefix) + 1) REGEXP '^[0-9]+$';
    END IF;
    INSERT INTO tax_counters (BUSINESS_YEAR, PREMISE_ID, DEVICE_ID, LAST_NUMBER)
    VALUES (counterYear, pPremise, pDevice, issued + 1)
    ON DUPLICATE KEY UPDATE LAST_NUMBER = LAST_NUMBER + 1;
    SELECT LAST_NUMBER INTO nextNumber FROM tax_counters
    WHERE BUSINESS_YEAR = counterYear AND PREMISE_ID = pPremise AND DEVICE_ID = pDevice;
    RETURN nextNumber;
END;

-- Queues a text message for the gateway that sends them.
CREATE PROCEDURE VelmoraSendSms(pPhone VARCHAR(40), pText VARCHAR(1000))
MODIFIES SQL DATA
BEGIN
    INSERT INTO sms_outbox (PHONE, `TEXT`) VALUES (pPhone, pText);
END;

-- Stores a numbered copy of a document header and its items.
CREATE PROCEDURE SaveDocVersion(pHeaderId INT)
MODIFIES SQL DATA
BEGIN
    DECLARE nextVersion INT;
    DECLARE arcId INT;
    IF EXISTS (SELECT 1 FROM doc_headers WHERE ID = pHeaderId) THEN
        SELECT COALESCE(MAX(VERSION), 0) + 1 INTO nextVersion FROM ver_headers WHERE ID = pHeaderId;
        INSERT INTO ver_headers SELECT NULL, nextVersion, NOW(), h.* FROM doc_headers h WHERE h.ID = pHeaderId;
        SET arcId = LAST_INSERT_ID();
        INSERT INTO ver_items SELECT arcId, i.* FROM doc_items i WHERE i.HEADER_ID = pHeaderId;
    END IF;
END;

-- Moves a business year's document headers into the archive and back. Items, parameters,
-- taxes and statistics stay where they are: they are keyed by the header id, which does not
-- change.
CREATE PROCEDURE ArchiveYear(pYear VARCHAR(10))
MODIFIES SQL DATA
BEGIN
    REPLACE INTO arc_headers SELECT * FROM doc_headers WHERE BUSINESS_YEAR = TRIM(pYear);
    DELETE FROM doc_headers WHERE BUSINESS_YEAR = TRIM(pYear);
END;

CREATE PROCEDURE DearchiveYear(pYear VARCHAR(10))
MODIFIES SQL DATA
BEGIN
    REPLACE INTO doc_headers SELECT * FROM arc_headers WHERE BUSINESS_YEAR = TRIM(pYear);
    DELETE FROM arc_headers WHERE BUSINESS_YEAR = TRIM(pYear);
END;

-- The paid sum of a document follows the payments linked to it (any direction and status;
-- cancellation entries carry negative amounts). The payment mode is not needed for that.
CREATE PROCEDURE RecalcDocPayments(pHeaderId INT, pPaymentMode INT)
MODIFIES SQL DATA
BEGIN
    UPDATE doc_headers
    SET SUM_PAYED = (SELECT COALESCE(SUM(PAYMENT_VALUE), 0) FROM payments WHERE LINK = pHeaderId)
    WHERE ID = pHeaderId;
END;

-- Completes a product saved by a client: every product has its price, stock, statistics
-- and dimension rows, so the stock view and satellite copies always find them.
CREATE PROCEDURE ProcessProduct(pProdId INT)
MODIFIES SQL DATA
BEGIN
    IF EXISTS (SELECT 1 FROM products WHERE ID = pProdId) THEN
        INSERT IGNORE INTO product_prices (PROD_ID) VALUES (pProdId);
        INSERT IGNORE INTO product_stock (PROD_ID) VALUES (pProdId);
        INSERT IGNORE INTO product_istat (PROD_ID) VALUES (pProdId);
        INSERT IGNORE INTO product_dim (PROD_ID) VALUES (pProdId);
    END IF;
END;

-- The supplier of a document's products becomes the document's partner (goods receipts).
CREATE PROCEDURE UpdateProductsSupplier(pDocId INT)
MODIFIES SQL DATA
BEGIN
    UPDATE products p
    JOIN doc_items i ON i.PRODUCT_ID = p.ID AND i.HEADER_ID = pDocId
    JOIN doc_headers h ON h.ID = i.HEADER_ID
    SET p.PARTNER_ID = h.PARTNER_ID
    WHERE h.PARTNER_ID > 0;
END;

-- As UpdateProductsSupplier, and the products' storage location becomes the given one.
CREATE PROCEDURE UpdateProductsSupplierEx(pDocId INT, pLocation VARCHAR(64))
MODIFIES SQL DATA
BEGIN
    CALL UpdateProductsSupplier(pDocId);
    UPDATE products p
    JOIN doc_items i ON i.PRODUCT_ID = p.ID AND i.HEADER_ID = pDocId
    SET p.LOCATION = pLocation;
END;

-- Hooks the back office runs its own follow-up work from after a partner or a document is
-- saved. The till relies on nothing they do, and this database has no such work.
CREATE PROCEDURE ProcessPartner(pPartnerId INT)
CONTAINS SQL
BEGIN
END;

CREATE PROCEDURE ProcessDoc(pDocId INT)
CONTAINS SQL
BEGIN
END;

