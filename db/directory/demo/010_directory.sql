-- Sample directory: the demo database on the local development server, for every user.
INSERT INTO environments (ID, NAME, SERVER, PORT, NOTES) VALUES
(1, 'lokalno', '127.0.0.1', 10848, 'Razvojni strežnik');

INSERT INTO env_apps (APP_ID, DB_NAME, DB_USER, DB_PASS, ENV_ID) VALUES
('Vesk', 'vesk_demo', '', '', 1);
