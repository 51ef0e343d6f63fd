-- Demo: four rooms and an apartment above the café with a season's prices, door readers,
-- bookings across the next weeks, guests of several ages and the template of a stay's bill.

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
-- Tourist-tax classes: children up to 7 free, youth half, youth-hostel members 80 %,
-- adults in full (product 97, 2,50 EUR a night).
INSERT INTO type_hostel_turtax (ID, TAG, DESCRIPTION, PARAMS, EXTERNAL_ID, PRODUCT_ID, PERCENT) VALUES
(1, 'OTROK', 'otroci do 7 let - oproščeni', '', '1', 97, 0),
(11, 'MLADI', 'mladi od 7 do 18 let - 50 %', '', '11', 97, 50),
(12, 'IYHF', 'člani IYHF - 80 %', '', '12', 97, 80),
(17, 'POLNA', 'odrasli', '', '17', 97, 100);
INSERT INTO type_hostel_status (ID, DESCRIPTION) VALUES
(0, 'Pripravljeno'), (1, 'Zasedeno'), (2, 'Za čiščenje');

-- Bookings across the next four weeks in every room, from every source and in every
-- state the calendar colours; two arrive today.
INSERT INTO hostel (ID, EXTERNAL_ID, TITLE, DESCRIPTION, DATE_ENTRY, DATE_START, DATE_END, RESOURCE_ID, USER_OWNER, LINK, PARENT_ID, PARTNER_ID, ITEM_STATUS, SOURCE_TYPE, TOTAL_PRICE, PAYED_AMOUNT, PAYMENT_MODE, NOTES, INTERNAL_NOTES, ADULTS, TEENS, CHILDREN) VALUES
(1, '', 'JANEZ NOVAK', '', NOW(), TIMESTAMP(CURDATE(), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 2 DAY), '11:00:00'), 1, 'admin', '', 0, 8, 1, 1, 120, 0, 0, 'Pozen prihod', '', 2, 0, 0),
(2, '', 'ANA KOVAČIČ', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 3 DAY), '15:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 6 DAY), '10:00:00'), 5, 'admin', '', 0, 9, 2, 2, 360, 100, 3, '', 'Predplačilo 100 EUR na TRR', 2, 1, 1),
(3, 'BK-4471', 'LUKAS MÜLLER', '', NOW(), TIMESTAMP(CURDATE(), '16:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 4 DAY), '10:00:00'), 2, 'admin', '', 0, 1, 3, 3, 280, 280, 2, 'Parkirišče za kolo', '', 2, 0, 0),
(4, '', 'MAJA ZUPAN', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL -2 DAY), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 1 DAY), '10:00:00'), 3, 'admin', '', 0, 1, 3, 1, 135, 0, 0, '', '', 1, 0, 0),
(5, 'BK-4502', 'SOPHIE DUBOIS', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 5 DAY), '15:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 9 DAY), '10:00:00'), 1, 'admin', '', 0, 1, 1, 3, 320, 0, 0, '', '', 2, 0, 0),
(6, '', 'TURISTIČNO DRUŠTVO ŠMARJE', 'Izlet', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 8 DAY), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 10 DAY), '10:00:00'), 3, 'admin', '', 0, 10, 2, 1, 240, 0, 0, '', 'Račun na podjetje', 2, 0, 0),
(7, '', 'TURISTIČNO DRUŠTVO ŠMARJE', 'Izlet', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 8 DAY), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 10 DAY), '10:00:00'), 4, 'admin', '', 6, 10, 2, 1, 240, 0, 0, '', '', 2, 0, 0),
(8, '', 'PRENOVA', 'Pleskanje', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 11 DAY), '08:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 14 DAY), '18:00:00'), 2, 'admin', '', 0, 0, 6, 1, 0, 0, 0, '', '', 0, 0, 0),
(9, 'BK-4530', 'MARCO ROSSI', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 12 DAY), '17:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 19 DAY), '10:00:00'), 5, 'admin', '', 0, 1, 1, 3, 840, 0, 0, '', 'Pes v apartmaju', 2, 0, 2),
(10, '', 'PETRA HORVAT', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 15 DAY), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 17 DAY), '10:00:00'), 4, 'admin', '', 0, 1, 1, 2, 120, 0, 0, '', '', 1, 1, 0),
(11, 'BK-4555', 'JAN NOWAK', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 20 DAY), '15:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 25 DAY), '10:00:00'), 1, 'admin', '', 0, 1, 1, 3, 400, 0, 0, '', '', 2, 0, 0),
(12, '', 'NINA KRAJNC', '', NOW(), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 22 DAY), '14:00:00'), TIMESTAMP(DATE_ADD(CURDATE(), INTERVAL 26 DAY), '10:00:00'), 3, 'admin', '', 0, 1, 2, 2, 240, 60, 3, '', '', 2, 0, 1);

-- Guests of the stays that have begun, of several ages (the tourist tax follows them).
INSERT INTO hostel_guests (ID, FIRST_NAME, LAST_NAME, BIRTH_DATE, CITIZENSHIP, DOC_TYPE_ID, DOCUMENT, SEX, TURTAX_TYPE_ID) VALUES
(1, 'Janez', 'Novak', '1978-04-12', 'SI', 1, 'OI1234567', 'M', 17),
(2, 'Marta', 'Novak', '1981-09-30', 'SI', 1, 'OI7654321', 'Ž', 17),
(3, 'Lukas', 'Müller', '1995-02-03', 'DE', 2, 'C4F5G6H7', 'M', 17),
(4, 'Lea', 'Müller', '2012-06-21', 'DE', 2, 'C9J8K7L6', 'Ž', 11),
(5, 'Maja', 'Zupan', '2001-11-11', 'SI', 1, 'OI5556667', 'Ž', 17);
INSERT INTO hostel_guestbook (PLAN_ID, RESOURCE_ID, GUEST_ID, DOC_TYPE_ID, DOCUMENT, LAST_NAME, FIRST_NAME, BIRTH_DATE, CITIZENSHIP, SEX, TURTAX_TYPE_ID, KEYCARD, TURTAX_AMOUNT) VALUES
(1, 1, 1, 1, 'OI1234567', 'Novak', 'Janez', '1978-04-12', 'SI', 'M', 17, '', 0),
(1, 1, 2, 1, 'OI7654321', 'Novak', 'Marta', '1981-09-30', 'SI', 'Ž', 17, '', 0),
(3, 2, 3, 2, 'C4F5G6H7', 'Müller', 'Lukas', '1995-02-03', 'DE', 'M', 17, '', 0),
(3, 2, 4, 2, 'C9J8K7L6', 'Müller', 'Lea', '2012-06-21', 'DE', 'Ž', 11, '', 0),
(4, 3, 5, 1, 'OI5556667', 'Zupan', 'Maja', '2001-11-11', 'SI', 'Ž', 17, '', 0);

-- The bill of a stay: the room at the booking's price, the tourist tax per age class and
-- breakfast (half price for the young, merged into one line when the price is the same).
INSERT INTO doc_template (TAG, IDX, PRODUCT_ID, QTY, FACTOR, PARAMS, COMMENT) VALUES
('NASTANITEV', 1, 98, '[ROOMS]', '[DAYS]', 'RESOURCE_PRICE', 'Nočitev'),
('NASTANITEV', 2, 97, '[ALL]', '[DAYS]', 'TURTAX', 'Turistična taksa'),
('NASTANITEV', 3, 99, '[ADULTS]', '[DAYS]', '', 'Zajtrk'),
('NASTANITEV', 4, 99, '[NONADULTS]', '[DAYS]', 'PERCENT=50,GROUP', 'Zajtrk za mlade');

INSERT INTO vars (`VAR`, DESCRIPTION, `TYPE`, `VALUE`) VALUES
('HOSTEL_BILL_CLOSE', 'Plačan račun zaključi rezervacijo', 'BOOL', '1');
