-- Back to the plain views: the copies and their triggers go.

DROP TRIGGER IF EXISTS CustomAddHeader;
DROP TRIGGER IF EXISTS CustomUpdateHeader;
DROP TRIGGER IF EXISTS CustomDelHeaders;
DROP TABLE IF EXISTS doc_headers_view;

DROP TRIGGER IF EXISTS CustomAddProduct;
DROP TRIGGER IF EXISTS CustomUpdateProduct;
DROP TRIGGER IF EXISTS CustomDelProducts;
DROP TRIGGER IF EXISTS CustomAddStock;
DROP TRIGGER IF EXISTS CustomUpdateStock;
DROP TABLE IF EXISTS products_view;

DROP TRIGGER IF EXISTS CustomAddPartner;
DROP TRIGGER IF EXISTS CustomUpdatePartner;
DROP TRIGGER IF EXISTS CustomDelPartners;
DROP TABLE IF EXISTS partners_view;

INSERT INTO vars (`VAR`, `VALUE`) VALUES ('LARGE_DOCUMENTS_LIST', '0'), ('LARGE_PRODUCTS_LIST', '0'),
    ('LARGE_PARTNERS_LIST', '0')
ON DUPLICATE KEY UPDATE `VALUE` = '0';
