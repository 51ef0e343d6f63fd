-- Large-list mode for products: a table copy of view_stock, kept current by triggers on
-- products and product_stock.

DROP TABLE IF EXISTS products_view;
DROP TRIGGER IF EXISTS CustomAddProduct;
DROP TRIGGER IF EXISTS CustomUpdateProduct;
DROP TRIGGER IF EXISTS CustomDelProducts;
DROP TRIGGER IF EXISTS CustomAddStock;
DROP TRIGGER IF EXISTS CustomUpdateStock;

CREATE TABLE products_view ENGINE=InnoDB AS SELECT * FROM view_stock;
ALTER TABLE products_view
    ADD PRIMARY KEY (ID),
    ADD KEY ix_name (NAME),
    ADD KEY ix_param1 (PARAM1),
    ADD KEY ix_param2 (PARAM2),
    ADD KEY ix_ean (EAN),
    ADD KEY ix_partner (PARTNER),
    ADD KEY ix_manufacturer (MANUFACTURER);

CREATE TRIGGER CustomAddProduct AFTER INSERT ON products FOR EACH ROW
    REPLACE INTO products_view SELECT * FROM view_stock WHERE ID = NEW.ID;
CREATE TRIGGER CustomUpdateProduct AFTER UPDATE ON products FOR EACH ROW
    REPLACE INTO products_view SELECT * FROM view_stock WHERE ID = NEW.ID;
CREATE TRIGGER CustomDelProducts BEFORE DELETE ON products FOR EACH ROW
    DELETE FROM products_view WHERE ID = OLD.ID;
CREATE TRIGGER CustomAddStock AFTER INSERT ON product_stock FOR EACH ROW
    REPLACE INTO products_view SELECT * FROM view_stock WHERE ID = NEW.PROD_ID;
CREATE TRIGGER CustomUpdateStock AFTER UPDATE ON product_stock FOR EACH ROW
    REPLACE INTO products_view SELECT * FROM view_stock WHERE ID = NEW.PROD_ID;

INSERT INTO vars (`VAR`, `VALUE`) VALUES ('LARGE_PRODUCTS_LIST', '1') ON DUPLICATE KEY UPDATE `VALUE` = '1';
