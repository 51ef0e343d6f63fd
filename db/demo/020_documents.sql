-- Demo: document types with their fixed numbers, payment modes, statuses and templates.
-- The group "MPO" marks the till's retail documents (receipt, order, accommodation bill).

INSERT INTO type_doc_status (ID, DESCRIPTION) VALUES
(1, 'Odprt'), (2, 'Storniran'), (3, 'Storno dokument'), (4, 'Plačan'), (5, 'Zaključen');

INSERT INTO type_payment_status (ID, DESCRIPTION) VALUES
(1, 'Odprto'), (2, 'Storno'), (4, 'Plačano'), (5, 'Zaklenjeno');

INSERT INTO type_payment (ID, DESCRIPTION, PARAMS) VALUES
(1, 'Gotovina', 'CASH'),
(2, 'Plačilna kartica Mastercard', 'CREDIT_CARD'),
(3, 'Nakazilo na TRR', 'TRR'),
(4, 'Odprto - na račun', 'UNPAYED'),
(5, 'Plačilna kartica Visa', 'CREDIT_CARD'),
(6, 'Darilni bon', 'VOUCHER');

INSERT INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, STOCK_INFLUENCE, TRANSFER_TO, LEVEL, PROPERTIES, TRANSFER_ALL, IS_ACTIVE, COLOR, ORDER_IDX) VALUES
(1, 'MPO', 'Račun', 'O', '-', '0', 0, 'PAYMENT,TAX_REPORT,DISCOUNT,WARN_ON_STOCK', '', '1', '$00C8FFC8', 100),
(2, 'Prodaja', 'Predračun', 'O', '0', '1', 0, 'PROFORMA,SUMMARY', '', '1', '$00FFE0C0', 90),
(3, 'MPO', 'Naročilo', 'O', '0', '1', 0, 'CLOSE_ON_USE,DISCOUNT', '', '1', '$00C0E0FF', 95),
(4, 'Prodaja', 'Dobavnica', 'O', '-', '1', 1, 'CLOSE_ON_USE', '', '1', '$00E0E0E0', 80),
(5, 'Nabava', 'Prevzemnica', 'I', '+', '0', 1, 'PRICE_PURCHASE_INPUT,UPDATE_SUPPLIER,PRICE_RETAIL_RECALC', '', '1', '$00FFC0C0', 70),
(6, 'Nabava', 'Vračilo dobavitelju', 'O', '-', '0', 1, '', '', '1', '$00FFC0C0', 60),
(15, 'Prodaja', 'Opomin', '-', '0', '0', 1, 'WARNING,NO_DISCOUNT', '', '1', '$0080C0FF', 10),
(21, 'MPO', 'Račun za nastanitev', 'O', '-', '0', 0, 'HOSTEL,PAYMENT,TAX_REPORT', '', '1', '$00D0D0FF', 85),
(30, 'Konsignacija', 'Prevzem v konsignacijo', 'I', '+', '0', 5, 'KONSIG_FROM', '', '1', '$00F0F0C0', 20),
(31, 'Konsignacija', 'Izdaja v konsignacijo', 'O', '-', '0', 5, 'KONSIG_TO', '', '1', '$00F0F0C0', 20),
(61, 'Proizvodnja', 'Normativ', '-', '0', '0', 5, 'BILL_OF_MATERIALS', '', '1', '$00C0FFC0', 5),
(88, 'Proizvodnja', 'Sprememba zaloge po normativih', 'O', '-', '0', 5, 'DIRECT_DETAIL', '', '1', '$00C0FFC0', 5),
(89, 'Zaloga', 'Nivelacija', '-', '0', '0', 5, 'STOCK_PRICE_RECALC', '', '1', '$00E0FFFF', 5),
(90, 'Proizvodnja', 'Proizvodni list', 'I', '+', '0', 5, 'PRODUCTION_SHEET', '', '1', '$00C0FFC0', 5),
(92, 'Zaloga', 'Inventura', '-', '+', '0', 5, 'INVENTORY_RESULT', '', '1', '$00E0FFFF', 5),
(93, 'Zaloga', 'Otvoritev poslovnega leta', '-', '0', '0', 9, 'NEW_BUSINESS_YEAR', '', '1', '$00E0FFFF', 1),
(94, 'Konsignacija', 'Otvoritev konsignacije', '-', '0', '0', 9, 'KONSIG_INVENTORY_FROM', '', '1', '$00F0F0C0', 1),
(99, 'Zaloga', 'Popisni list', '-', '0', '0', 1, 'INVENTORY_WORK', '', '1', '$00E0FFFF', 4),
(108, 'Prodaja', 'Prenos iz druge baze', 'I', '0', '0', 9, 'MULTI_DB', '', '0', '$00E0E0E0', 0);

INSERT INTO type_template (ID, DOC_TYPE, NAME, DESCRIPTION, FILENAME, DIRECT_PRINT, LAST_CHANGED, PARAMS) VALUES
(1, 1, 'Račun POS', 'Blagajniški račun 80 mm', 'PosBill.rtm', '1', NOW(), 'DEFAULT'),
(2, 1, 'Račun A4', 'Račun na list A4', 'Bill.rtm', '0', NOW(), ''),
(3, 3, 'Naročilo za šank', 'Listek za šank in kuhinjo', 'PosOrder.rtm', '1', NOW(), 'DEFAULT'),
(4, 21, 'Račun za nastanitev', 'Račun za goste', 'Bill.rtm', '0', NOW(), 'DEFAULT'),
(5, 0, 'Dnevni inkaso', 'Izpis dnevnega zaključka', 'PosDaily.rtm', '1', NOW(), 'DEFAULT');

-- Partners: the walk-in customer (default partner), the company itself, suppliers and a few
-- customers.
INSERT INTO partners (ID, PARENT_ID, ID_EXTRA, IS_ACTIVE, NAME, EMAIL, PARTNER_GROUP, TAX_ID, TAX_LISTED, SOCIAL_ID, ZIP, ID_ACCOUNTING, TEL1, TEL2, TEL3, TEL4, WEB, ADDRESS, BANK_ACCOUNT, BANK_BIC, AGENT_BIC, BANK_NAME, CHAIRMAN, DEF_PAYDELAY, ADDRESS_DELIVERY, DATE_ENTRY, USER_OWNER, NOTES, COMM_TYPE, EAN) VALUES
(1, 0, '', '1', 'Končni kupec', '', 'Kupec', '', '0', '', 1, '', '', '', '', '', '', '', '', '', '', '', '', 0, '', NOW(), 'admin', 'Privzeti partner za blagajniško prodajo', 1, ''),
(2, 0, '', '1', 'Kavarna Lipa d.o.o.', 'info@kavarna-lipa.si', '', 'SI12345679', '1', '1234567000', 1, '', '01 234 56 78', '', '041 234 567', '', 'www.kavarna-lipa.si', 'Čopova ulica 12', 'SI27 0201 0001 2345 678', 'DEMOSI2X', '', 'Banka Ljubljana', 'Žan Kovač', 0, '', NOW(), 'admin', '', 2, ''),
(3, 0, '', '1', 'Banka Ljubljana d.d.', '', 'Banka', 'SI11111119', '1', '', 1, '', '', '', '', '', '', 'Trg republike 2', '', 'DEMOSI2X', '', '', '', 0, '', NOW(), 'admin', '', 1, ''),
(4, 0, '', '1', 'Pražarna Kavč d.o.o.', 'narocila@prazarna-kavc.si', 'Dobavitelj,Proizvajalec', 'SI22222227', '1', '', 9, '', '', '', '', '', '', 'Ob Sori 5', '', '', '', '', '', 30, '', NOW(), 'admin', '', 3, ''),
(5, 0, '', '1', 'Pekarna Čebelica s.p.', '', 'Dobavitelj', 'SI33333335', '1', '', 6, '', '', '', '', '', '', 'Glavni trg 3', '', '', '', '', '', 15, '', NOW(), 'admin', '', 2, ''),
(6, 0, '', '1', 'Vinska klet Žužemberk z.o.o.', '', 'Dobavitelj,Proizvajalec', 'SI44444443', '1', '', 7, '', '', '', '', '', '', 'Grajski trg 1', '', '', '', '', '', 30, '', NOW(), 'admin', '', 3, ''),
(7, 0, '', '1', 'Distribucija Štrk d.o.o.', '', 'Dobavitelj', 'SI55555551', '1', '', 3, '', '', '', '', '', '', 'Mariborska cesta 88', '', '', '', '', '', 30, '', NOW(), 'admin', '', 3, ''),
(8, 0, '', '1', 'Janez Novak', 'janez.novak@example.si', 'Kupec', '', '0', '', 2, '', '', '', '031 111 222', '', '', 'Slovenska ulica 7', '', '', '', '', '', 0, '', NOW(), 'admin', '', 2, ''),
(9, 0, '', '1', 'Ana Kovačič s.p.', 'ana@example.si', 'Kupec', 'SI66666660', '1', '', 5, '', '', '', '', '', '', 'Pristaniška ulica 4', '', '', '', '', '', 8, '', NOW(), 'admin', '', 3, ''),
(10, 0, '', '1', 'Turistično društvo Šmarje', '', 'Kupec', 'SI77777778', '0', '', 8, '', '', '', '', '', '', 'Aškerčev trg 1', '', '', '', '', '', 15, '', NOW(), 'admin', '', 1, '');
