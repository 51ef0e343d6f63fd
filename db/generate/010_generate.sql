-- Large data set for benchmarks: products with unique bar codes, and sales receipts with
-- items and payments spread over the last year. Loaded by "veskctl db generate" into an
-- existing database and called once; rows are added after those already there.

DROP PROCEDURE IF EXISTS GenerateBenchmarkData;

CREATE PROCEDURE GenerateBenchmarkData(pProducts INT, pDocuments INT)
MODIFIES SQL DATA
BEGIN
    DECLARE firstProduct INT;
    DECLARE productCount INT;
    DECLARE firstHeader INT;
    DECLARE firstPayment INT;
    DECLARE pickFirst INT;
    DECLARE pickCount INT;

    SELECT COALESCE(MAX(ID), 0) + 1 INTO firstProduct FROM products;

    -- Products: an EAN-13 in the in-store range 29 with its check digit, a category, a
    -- price between 0.50 and 50.00 and some stock.
    INSERT INTO products (ID, IS_ACTIVE, MANUFACTURER_ID, PARTNER_ID, PARTNER_PROD_ID, TYPE_ID, NAME, EAN,
                          EM, EM2, SELL_FACTOR, IS_SERVICE, BOM, DATE_ENTRY, DESCRIPTION, LOCATION)
    SELECT id, '1', 0, 0, CONCAT('G', id), COALESCE((SELECT MIN(ID) FROM type_product), 0), CONCAT('Artikel ', id),
           CONCAT(body, MOD(10 - MOD(
               (SUBSTRING(body, 1, 1) + SUBSTRING(body, 3, 1) + SUBSTRING(body, 5, 1) + SUBSTRING(body, 7, 1)
                + SUBSTRING(body, 9, 1) + SUBSTRING(body, 11, 1))
               + 3 * (SUBSTRING(body, 2, 1) + SUBSTRING(body, 4, 1) + SUBSTRING(body, 6, 1) + SUBSTRING(body, 8, 1)
                      + SUBSTRING(body, 10, 1) + SUBSTRING(body, 12, 1)), 10), 10)),
           'kos', '', 1, '0', 0, NOW() - INTERVAL MOD(id, 700) DAY, '', ''
    FROM (SELECT firstProduct + seq - 1 AS id, CONCAT('29', LPAD(firstProduct + seq - 1, 10, '0')) AS body
          FROM seq_1_to_100000000 WHERE seq <= pProducts) AS numbers;

    INSERT INTO product_prices (PROD_ID, PRICE_PURCHASE_NOTAX, PRICE_PURCHASE, PRICE_PURCHASE_ORI, PRICE_RETAIL,
                                TAX, TAX_IN, DEFAULT_REBATE, DATE_CHANGE)
    SELECT id, ROUND(net * 0.5, 4), ROUND(net * 0.5 * (1 + tax / 100), 4), ROUND(net * 0.5, 4), net, tax, tax, 0, NOW()
    FROM (SELECT firstProduct + seq - 1 AS id,
                 ROUND(0.5 + MOD((firstProduct + seq - 1) * 7919, 4951) / 100, 4) AS net,
                 IF(MOD(seq, 3) = 0, 9.5, 22) AS tax
          FROM seq_1_to_100000000 WHERE seq <= pProducts) AS numbers;

    INSERT INTO product_stock (PROD_ID, STOCK, STOCK_MIN, STOCK_OPT, KONSIG_FROM, KONSIG_TO)
    SELECT firstProduct + seq - 1, MOD(seq * 31, 200), 5, 50, 0, 0 FROM seq_1_to_100000000 WHERE seq <= pProducts;
    INSERT INTO product_istat (PROD_ID, ISTAT_CODE, COUNTRY_ORIGIN)
    SELECT firstProduct + seq - 1, '', 'SI' FROM seq_1_to_100000000 WHERE seq <= pProducts;
    INSERT INTO product_dim (PROD_ID) SELECT firstProduct + seq - 1 FROM seq_1_to_100000000 WHERE seq <= pProducts;

    -- Items take the new products, or the products already there when none were asked for.
    SET pickFirst = IF(pProducts > 0, firstProduct, 1);
    SET pickCount = IF(pProducts > 0, pProducts, firstProduct - 1);
    SELECT COUNT(*) INTO productCount FROM products;
    IF pDocuments > 0 AND productCount > 0 AND pickCount > 0 THEN
        SELECT COALESCE(MAX(ID), 0) + 1 INTO firstHeader FROM doc_headers;
        SELECT COALESCE(MAX(UNIQ), 0) + 1 INTO firstPayment FROM payments;

        -- Receipts (type 1) evenly over the last 365 days; numbers continue each year's
        -- highest stored number.
        INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, DOC_TIME, PARTNER_ID, STATUS, LINK_TO_DOC,
                                 DATE_ENTRY, DATE_PAYMENT, LOCKED, USER_ENTRY, PAYMENT_ID, CATEGORY_ID, FURS_ID)
        SELECT d.id, d.docYear, 1,
               COALESCE(m.lastId, 0) + ROW_NUMBER() OVER (PARTITION BY d.docYear ORDER BY d.docTime, d.id),
               d.docTime, 1, 5, '', d.docTime, d.docTime, '1', 'blagajna', IF(MOD(d.id, 3) = 0, 2, 1), 1,
               CONCAT('GEN-BL', MOD(d.id, 2) + 1, '-', d.id)
        FROM (SELECT firstHeader + seq - 1 AS id,
                     CAST(YEAR(NOW() - INTERVAL FLOOR(seq * 31536000 / pDocuments) SECOND) AS CHAR) AS docYear,
                     NOW() - INTERVAL FLOOR(seq * 31536000 / pDocuments) SECOND AS docTime
              FROM seq_1_to_100000000 WHERE seq <= pDocuments) AS d
        LEFT JOIN (SELECT BUSINESS_YEAR, MAX(DOC_ID) AS lastId FROM doc_headers WHERE DOC_TYPE = 1
                   GROUP BY BUSINESS_YEAR) AS m ON m.BUSINESS_YEAR = d.docYear;

        -- One to five items each, products picked by a fixed stride.
        INSERT INTO doc_items (HEADER_ID, IDX, PRODUCT_ID, DESCRIPTION, PRICE_PURCHASE_NOTAX,
                               PRICE_PURCHASE_NOTAX_REBATE, PRICE_PURCHASE, PRICE_RETAIL, TAX, TAX_IN, QTY, FACTOR)
        SELECT h.ID, line.seq, p.ID, p.NAME, pr.PRICE_PURCHASE_NOTAX, pr.PRICE_PURCHASE_NOTAX, pr.PRICE_PURCHASE,
               pr.PRICE_RETAIL, pr.TAX, pr.TAX_IN, 1 + MOD(h.ID + line.seq, 3), 1
        FROM doc_headers h
        JOIN seq_1_to_5 line ON line.seq <= 1 + MOD(h.ID * 7, 5)
        JOIN products p ON p.ID = pickFirst + MOD(h.ID * 7919 + line.seq * 104729, pickCount)
        JOIN product_prices pr ON pr.PROD_ID = p.ID
        WHERE h.ID >= firstHeader;

        UPDATE doc_headers h
        JOIN (SELECT HEADER_ID,
                     SUM(QTY * PRICE_PURCHASE_NOTAX) AS purchaseNoTax, SUM(QTY * PRICE_PURCHASE) AS purchase,
                     SUM(QTY * PRICE_RETAIL) AS retail, SUM(ROUND(QTY * PRICE_RETAIL * TAX / 100, 2)) AS tax
              FROM doc_items WHERE HEADER_ID >= firstHeader GROUP BY HEADER_ID) AS s ON s.HEADER_ID = h.ID
        SET h.SUM_PURCHASE_NOTAX = s.purchaseNoTax, h.SUM_PURCHASE = s.purchase, h.SUM_RETAIL = s.retail,
            h.SUM_TAX = s.tax, h.SUM_RETAILTAX = ROUND(s.retail + s.tax, 2), h.SUM_PAYED = ROUND(s.retail + s.tax, 2);

        -- One payment per receipt, in the receipt's payment mode.
        INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, SKLIC, NAME, DATE_ENTRY,
                              DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_TAX, PAYMENT_MODE, PARTNER_ID, LINK, NOTES,
                              CUSTOM_DOC, TAGS)
        SELECT firstPayment + h.ID - firstHeader, firstPayment + h.ID - firstHeader, h.BUSINESS_YEAR, '0', 5,
               h.USER_ENTRY, '', 'Plačilo računa', h.DOC_TIME, h.DOC_TIME, h.SUM_RETAILTAX, h.SUM_TAX,
               h.PAYMENT_ID, h.PARTNER_ID, h.ID, '', '', ''
        FROM doc_headers h WHERE h.ID >= firstHeader;
    END IF;
END;
