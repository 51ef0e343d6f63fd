-- Demo: four rooms and an apartment above the café, with prices, door readers and two
-- bookings.

INSERT INTO hostel_hostels (ID, IS_ACTIVE, IYHF_MEMBER, DESCRIPTION, ADDRESS, ZIP_ID, MAP_POS, ETURIZEM_CAT_ID, ETURIZEM_UNIT_ID, ETURIZEM_ID, DOCTYPE_ID, TEMPLATE_TAG) VALUES
(1, '1', '0', 'Sobe Lipa', 'Čopova ulica 12', 1, '46.0514,14.5060', 1, 1, 100123, 21, 'NASTANITEV');

INSERT INTO hostel_groups (ID, HOSTEL_ID, IDX, DESCRIPTION, COLOR, PARAMS) VALUES
(1, 1, 1, 'Dvoposteljne sobe', 16777088, ''),
(2, 1, 2, 'Apartmaji', 8454143, '');

INSERT INTO hostel_readers (ID, HOSTEL_ID, TITLE, DESCRIPTION, CUSTOM_PARAM, PARAMS, IP, PORT) VALUES
(1, 1, 'Vhod', 'Glavni vhod', '', 'ENTRANCE', 'MQTT', 0),
(2, 1, 'Recepcija', 'Čitalec na šanku', '', 'RECEPTION', 'MQTT', 0),
(3, 1, 'Soba 1', '', '', '', 'MQTT', 0),
(4, 1, 'Soba 2', '', '', '', 'MQTT', 0);

INSERT INTO hostel_resources (ID, PARENT_ID, IDX, HOSTEL_ID, GROUP_ID, TITLE, DESCRIPTION, CAPACITY, USER_OWNER, DATE_ENTRY, DATE_AVAIL_FROM, DATE_AVAIL_TO, COLOR, IS_ACTIVE, STATUS, DAY_DELAY, SEND_DATA, EXTERNAL_ID, NOTES, READER_ID, GROUP_PRICES, ONE_ENTITY) VALUES
(1, 0, 1, 1, 1, 'Soba 1', 'Dvoposteljna soba s pogledom na Ljubljanico', 2, 'admin', NOW(), NULL, NULL, 16777088, '1', 0, '0', '1', '', '', 3, '1', '0'),
(2, 0, 2, 1, 1, 'Soba 2', 'Dvoposteljna soba', 2, 'admin', NOW(), NULL, NULL, 16777088, '1', 0, '0', '1', '', '', 4, '1', '0'),
(3, 0, 3, 1, 1, 'Soba 3', 'Dvoposteljna soba z balkonom', 2, 'admin', NOW(), NULL, NULL, 16777088, '1', 0, '0', '1', '', '', 0, '1', '0'),
(4, 0, 4, 1, 1, 'Soba 4', 'Soba z zakonsko posteljo', 2, 'admin', NOW(), NULL, NULL, 16777088, '1', 0, '0', '1', '', '', 0, '1', '0'),
(5, 0, 5, 1, 2, 'Apartma Žabica', 'Apartma za štiri osebe s kuhinjo', 4, 'admin', NOW(), NULL, NULL, 8454143, '1', 0, '0', '1', '', '', 0, '0', '1');

INSERT INTO hostel_group_prices (ID, GROUP_ID, MONTH_FROM, DAY_FROM, MONTH_TO, DAY_TO, PERSONS, PRICE) VALUES
(1, 1, 1, 1, 5, 31, 1, 45), (2, 1, 1, 1, 5, 31, 2, 60),
(3, 1, 6, 1, 9, 30, 1, 60), (4, 1, 6, 1, 9, 30, 2, 80),
(5, 1, 10, 1, 12, 31, 1, 45), (6, 1, 10, 1, 12, 31, 2, 60);

INSERT INTO hostel_resource_prices (ID, RESOURCE_ID, MONTH_FROM, DAY_FROM, MONTH_TO, DAY_TO, PERSONS, PRICE) VALUES
(1, 5, 1, 1, 12, 31, 2, 90), (2, 5, 1, 1, 12, 31, 4, 120);

INSERT INTO type_hostel_source (ID, EXTERNAL_ID, TAG, DESCRIPTION, MARGIN, CANCEL_DAYS, ICON, COLOR, PARAMS) VALUES
(1, '', 'Neposredno', 'Rezervacija v lokalu ali po telefonu', 0, 7, '', 32768, ''),
(2, '', 'Spletna stran', 'Rezervacija prek naše spletne strani', 0, 7, '', 16711680, ''),
(3, '', 'Posrednik', 'Spletni posrednik', 15, 14, '', 255, '');

INSERT INTO type_hostel_document (ID, TAG, DESCRIPTION, PARAMS, EXTERNAL_ID) VALUES
(1, 'OI', 'Osebna izkaznica', '', '1'), (2, 'PL', 'Potni list', '', '2');
INSERT INTO type_sex (ID, TAG, DESCRIPTION, EXTERNAL_ID) VALUES
(1, 'M', 'Moški', 'M'), (2, 'Ž', 'Ženski', 'F');
INSERT INTO type_hostel_turtax (ID, TAG, DESCRIPTION, PARAMS, EXTERNAL_ID, PRODUCT_ID) VALUES
(1, 'POLNA', 'Polna turistična taksa', '', '1', 97),
(2, 'OTROK', 'Otroci do 7 let - oproščeni', '', '2', 0),
(3, 'POLOVICA', 'Mladi od 7 do 18 let - 50 %', '', '3', 97);
INSERT INTO type_hostel_status (ID, DESCRIPTION) VALUES
(0, 'Pripravljeno'), (1, 'Zasedeno'), (2, 'Za čiščenje');

INSERT INTO hostel (ID, EXTERNAL_ID, TITLE, DESCRIPTION, DATE_ENTRY, DATE_START, DATE_END, RESOURCE_ID, USER_OWNER, LINK, PARENT_ID, PARTNER_ID, ITEM_STATUS, SOURCE_TYPE, TOTAL_PRICE, PAYED_AMOUNT, PAYMENT_MODE, NOTES, INTERNAL_NOTES, ADULTS, TEENS, CHILDREN) VALUES
(1, '', 'JANEZ NOVAK', '', NOW(), TIMESTAMP(CURDATE(), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 2 DAY), '11:00:00'), 1, 'admin', '', 0, 8, 1, 1, 120, 0, 0, 'Pozen prihod', '', 2, 0, 0),
(2, '', 'ANA KOVAČIČ', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 3 DAY), '15:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 6 DAY), '10:00:00'), 5, 'admin', '', 0, 9, 2, 2, 360, 100, 3, '', 'Predplačilo 100 EUR na TRR', 2, 1, 1);

INSERT INTO doc_template (TAG, IDX, PRODUCT_ID, QTY, FACTOR, PARAMS, COMMENT) VALUES
('NASTANITEV', 1, 98, 1, 1, 'NOCITEV', 'Nočitev'),
('NASTANITEV', 2, 97, 1, 1, 'TAKSA', 'Turistična taksa'),
('NASTANITEV', 3, 99, 1, 1, 'ZAJTRK', 'Zajtrk');
