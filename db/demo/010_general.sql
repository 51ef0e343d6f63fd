-- Demo: a small café with a shop corner and a few rooms to let ("Kavarna Lipa").
-- General settings, code lists, operators and VAT rates.

INSERT INTO type_countries (ID, NAME, IS_EU, CODE, CODE_TEXT) VALUES
(705, 'Slovenija', '1', '705', 'SI'),
(191, 'Hrvaška', '1', '191', 'HR'),
(40, 'Avstrija', '1', '040', 'AT'),
(380, 'Italija', '1', '380', 'IT'),
(276, 'Nemčija', '1', '276', 'DE'),
(688, 'Srbija', '0', '688', 'RS');

INSERT INTO zip_codes (ID, ZIP, CITY, COUNTRY, COUNTRY_ID) VALUES
(1, '1000', 'Ljubljana', 'Slovenija', 705),
(2, '2000', 'Maribor', 'Slovenija', 705),
(3, '3000', 'Celje', 'Slovenija', 705),
(4, '4000', 'Kranj', 'Slovenija', 705),
(5, '6000', 'Koper', 'Slovenija', 705),
(6, '8000', 'Novo mesto', 'Slovenija', 705),
(7, '8360', 'Žužemberk', 'Slovenija', 705),
(8, '3240', 'Šmarje pri Jelšah', 'Slovenija', 705),
(9, '1215', 'Medvode', 'Slovenija', 705),
(10, '10000', 'Zagreb', 'Hrvaška', 191);

-- VAT rates by group and validity: standard, reduced, and the special reduced rate.
INSERT INTO taxes (TAX_GROUP, TAX, VALID_FROM, DESCRIPTION) VALUES
('TAX_HI', 20.0, '1999-07-01', 'Splošna stopnja DDV'),
('TAX_HI', 22.0, '2013-07-01', 'Splošna stopnja DDV'),
('TAX_LO', 8.5, '1999-07-01', 'Znižana stopnja DDV'),
('TAX_LO', 9.5, '2013-07-01', 'Znižana stopnja DDV'),
('TAX_SUPER', 5.0, '2020-01-01', 'Posebna znižana stopnja DDV'),
('TAX_NONE', 0.0, '1999-07-01', 'Ni predmet DDV');

INSERT INTO measure_units (EM, QTY) VALUES ('kos', 1), ('kg', 1), ('l', 1), ('ura', 1), ('noč', 1);

INSERT INTO type_partner (NAME, PARAMS, PAR_TYPE) VALUES
('Dobavitelj', '', 'SUPPLIER'),
('Proizvajalec', '', 'MANUFACTURER'),
('Kupec', '', 'CUSTOMER'),
('Zaposleni', '', 'EMPLOYEE'),
('Računovodstvo', '', 'ACCOUNTING'),
('Banka', '', 'BANK');

INSERT INTO type_partnercomm (ID, DESCRIPTION, PARAMS) VALUES
(0, 'Neznano', ''), (1, 'Papir', ''), (2, 'E-pošta', ''), (3, 'E-račun', '');

INSERT INTO type_category (ID, TAG, COLOR, DESCRIPTION) VALUES
(1, 'Lokal', 'clGreen', 'Prodaja v lokalu'),
(2, 'Trgovina', 'clBlue', 'Prodaja v trgovini'),
(3, 'Nastanitev', 'clMaroon', 'Nočitve in storitve za goste');

INSERT INTO type_log_event (ID, DESCRIPTION, ID_GROUP) VALUES
(1, 'Prijava', 'Uporabniki'), (2, 'Odjava', 'Uporabniki'), (3, 'Partnerji', 'Podatki'),
(6, 'Zagon programa', 'Sistem'), (7, 'Izpis', 'Dokumenti'), (10, 'Storno', 'Dokumenti');
INSERT INTO type_log_type (ID, DESCRIPTION, ID_GROUP) VALUES
(1, 'Informacija', 'Splošno'), (2, 'Opozorilo', 'Splošno'), (3, 'Napaka', 'Splošno');

-- Dishes (PRINT_SEC) go to the kitchen's order printer.
INSERT INTO type_product (ID, DESCRIPTION, IS_SERVICE, PARENT_ID, PUBLIC, PARAMS, COLOR, IDX, EXTERNAL_ID) VALUES
(1, 'Topli napitki', '0', 0, '1', '', 4227327, 1, ''),
(11, 'Čaji', '0', 1, '1', '', 8454016, 1, ''),
(2, 'Brezalkoholne pijače', '0', 0, '1', '', 16744576, 2, ''),
(3, 'Pivo', '0', 0, '1', '', 4259839, 3, ''),
(4, 'Vino', '0', 0, '1', '', 8388736, 4, ''),
(5, 'Žgane pijače in koktajli', '0', 0, '1', '', 12632256, 5, ''),
(6, 'Sladice', '0', 0, '1', '', 16761035, 6, ''),
(7, 'Prigrizki in jedi', '0', 0, '1', 'PRINT_SEC', 8421631, 7, ''),
(8, 'Trgovina', '0', 0, '1', '', 0, 8, ''),
(9, 'Storitve', '1', 0, '1', '', NULL, 9, '');

-- Operators. POS_PASS holds the till PIN in the form the back office writes it.
-- Demo PINs: admin 1234, cashier 1111, read-only 2222.
INSERT INTO user_groups (ID, DESCRIPTION, LEVEL) VALUES
(1, 'Administratorji', 9),
(2, 'Prodajalci', 1),
(3, 'Napredni uporabniki', 5),
(4, 'Pregledovalci', 0),
(7, 'Razvijalci', 10);

INSERT INTO users (LOGIN, PASS, POS_PASS, REAL_NAME, ACTIVE, LAST_LOGIN, TAX_ID, READ_ONLY, EMAIL) VALUES
('admin', NULL, '1234',
 'Administrator Žan Kovač', '1', NULL, '12345679', '0', 'admin@kavarna-lipa.si'),
('blagajna', NULL, '1111',
 'Špela Čeh', '1', NULL, '87654326', '0', ''),
('pregled', NULL, '2222',
 'Računovodja Mojca Žagar', '1', NULL, '', '1', ''),
('nekdanji', NULL, '3333',
 'Bivši prodajalec', '0', NULL, '', '0', '');

INSERT INTO user_roles (login, `group`) VALUES
('admin', 1), ('admin', 3), ('blagajna', 2), ('pregled', 4), ('nekdanji', 2);
