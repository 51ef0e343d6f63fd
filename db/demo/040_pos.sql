-- Demo: the floor plan (tables inside, the bar and the terrace).

INSERT INTO pos_sources (ID, DESCRIPTION, X, Y, WIDTH, HEIGHT, COLOR, DEFAULT_USER, PARAMS, COUNTER) VALUES
(1, 'Miza 1', 5, 5, 14, 14, 'clGreen', '', '', 0),
(2, 'Miza 2', 25, 5, 14, 14, 'clGreen', '', '', 0),
(3, 'Miza 3', 45, 5, 14, 14, 'clGreen', '', '', 0),
(4, 'Miza 4', 5, 30, 14, 14, 'clGreen', '', '', 0),
(5, 'Miza 5', 25, 30, 14, 14, 'clGreen', '', '', 0),
(6, 'Miza 6', 45, 30, 14, 14, 'clGreen', '', '', 0),
(7, 'Šank', 70, 5, 25, 12, '$0000A5FF', '', '', 0),
(8, 'Terasa 1', 5, 70, 18, 18, 'clTeal', '', '', 0),
(9, 'Terasa 2', 28, 70, 18, 18, 'clTeal', '', '', 0),
(10, 'Terasa 3', 51, 70, 18, 18, 'clTeal', '', '', 0),
(11, 'Za s sabo', 75, 70, 20, 18, 'clNavy', '', 'FREE', 0);
